/*
 * Lists, record by record, which fields of a run are stored and under which names, and hands out
 * all the lists through one function. Writing and reading go through the same list, so its order
 * is the order of the values in the text, and a field added, renamed or moved changes what is
 * written and what is expected alike.
 */
#include "archive/run_state_fields.h"

namespace {

constexpr TStoredField<TRunState> RunVariableFields[] = {
    Stored<&TRunState::SimTime>("SimTime"),
    Stored<&TRunState::Dt>("Dt"),
    Stored<&TRunState::StepDivisor>("StepDivisor"),
    Stored<&TRunState::HoldReference>("HoldReference"),
};

// The count first: the pair tables that follow depend on it.
constexpr TStoredField<TBodyState> BodyFields[] = {
    Stored<&TBodyState::BodyCount>("BodyCount"),
    Stored<&TBodyState::Newtonian>("Newtonian"),
    Stored<&TBodyState::X>("X"),
    Stored<&TBodyState::Y>("Y"),
    Stored<&TBodyState::Z>("Z"),
    Stored<&TBodyState::VX>("VX"),
    Stored<&TBodyState::VY>("VY"),
    Stored<&TBodyState::VZ>("VZ"),
    Stored<&TBodyState::AX>("AX"),
    Stored<&TBodyState::AY>("AY"),
    Stored<&TBodyState::AZ>("AZ"),
    Stored<&TBodyState::JX>("JX"),
    Stored<&TBodyState::JY>("JY"),
    Stored<&TBodyState::JZ>("JZ"),
    Stored<&TBodyState::Mass>("Mass"),
    Stored<&TBodyState::NegMass>("NegMass"),
};

// The two Ref fields and Drift are stored beside the current elements, so that a run that goes on
// gets them back as they stood.
constexpr TStoredField<TPairElements> PairFields[] = {
    Stored<&TPairElements::DX>("DX"),
    Stored<&TPairElements::DY>("DY"),
    Stored<&TPairElements::DZ>("DZ"),
    Stored<&TPairElements::DVX>("DVX"),
    Stored<&TPairElements::DVY>("DVY"),
    Stored<&TPairElements::DVZ>("DVZ"),
    Stored<&TPairElements::Dist>("Dist"),
    Stored<&TPairElements::Speed>("Speed"),
    Stored<&TPairElements::SemiMajor>("SemiMajor"),
    Stored<&TPairElements::HX>("HX"),
    Stored<&TPairElements::HY>("HY"),
    Stored<&TPairElements::HZ>("HZ"),
    Stored<&TPairElements::H2>("H2"),
    Stored<&TPairElements::Eccentricity>("Eccentricity"),
    Stored<&TPairElements::Inclination>("Inclination"),
    Stored<&TPairElements::SemiMajorRef>("SemiMajorRef"),
    Stored<&TPairElements::EccentricityRef>("EccentricityRef"),
    Stored<&TPairElements::Drift>("Drift"),
};

// Right and Bottom determine the other four: CheckRun builds a frame from them and refuses a
// stored one that differs.
constexpr TStoredField<TPlotFrame> FrameFields[] = {
    Stored<&TPlotFrame::Left>("Left"),       Stored<&TPlotFrame::Right>("Right"),
    Stored<&TPlotFrame::Top>("Top"),         Stored<&TPlotFrame::Bottom>("Bottom"),
    Stored<&TPlotFrame::CenterX>("CenterX"), Stored<&TPlotFrame::CenterY>("CenterY"),
};

constexpr TStoredField<TScreenPoints> PointFields[] = {
    Stored<&TScreenPoints::PixX>("PixX"),
    Stored<&TScreenPoints::PixY>("PixY"),
    Stored<&TScreenPoints::PrevPixX>("PrevPixX"),
    Stored<&TScreenPoints::PrevPixY>("PrevPixY"),
};

// Part of the origin's view rather than of the run's state, so WriteOrigin and ReadOrigin use it;
// a Scale not above 0 is refused on reading.
constexpr TStoredField<TZoom> ZoomFields[] = {
    Stored<&TZoom::Scale>("Scale"),
    Stored<&TZoom::CentreX>("CentreX"),
    Stored<&TZoom::CentreY>("CentreY"),
};

}  // namespace

const TRunStateTables& RunStateTables()
{
    // The spans point into the constant arrays above, which last as long as the program. The order
    // is that of the struct's members, and since each table has its own record type, two swapped
    // tables do not compile.
    static const TRunStateTables tables{RunVariableFields, BodyFields,  PairFields,
                                        FrameFields,       PointFields, ZoomFields};
    return tables;
}
