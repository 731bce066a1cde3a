// The one-time set-up between reading the inputs and the first pass.
#pragma once

#include <stdexcept>

#include "inputs/run_inputs.h"
#include "sim/body_state.h"

// A body count beyond the MaxBodies that a state can hold.
class BodyCountError : public std::runtime_error {
public:
    explicit BodyCountError(std::int32_t count);
};

// Places BodyCount and bodies 1 to 4 of the inputs into a zero state (always
// all four bodies, whatever the count), and the step parameter into
// StepDivisor. A count above MaxBodies is refused with BodyCountError before
// anything is placed.
void PlaceInputs(const TRunInputs& in, TBodyState& state, Extended& StepDivisor);

// Makes StepDivisor the step parameter x 10000 and moves the velocities into the
// centre-of-mass frame. Throws FloatError, e.g. when the masses sum to 0.
void SetUpRun(TBodyState& state, Extended& StepDivisor);

// Fills NegMass and removes the centre-of-mass velocity; positions stay.
void ToCentreOfMassFrame(TBodyState& state);
