// trajectories-run keeping and showing a run: set-up files and presets
// give exactly the run their texts give as options; bad files end with
// status 2 and their reason; pictures hold exactly the run's pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>
#include <QXmlStreamReader>

#include "read_number.h"
#include "run_process.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// The folder that holds one JSON file per preset. The tests build a file's path as this folder, a
// slash, the preset's id and ".json", so a file's stem is taken to be its id.
const std::string kPresets = TRAJECTORIES_PRESETS;

// Puts --quiet ahead of the arguments given. The list is taken by value, so the caller's list
// stays as it was. A test that needs its own environment calls RunProgram itself and has to add
// --quiet by hand.
TProcessResult RunCli(Args args)
{
    args.insert(args.begin(), "--quiet");
    return RunProgram(TRAJECTORIES_RUN, args);
}

// Returns a copy of the first list followed by the second. Shared lists such as kFourBodyOptions
// can therefore be joined again and again without growing.
Args Joined(Args a, const Args& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Reads the file's bytes in binary mode, without translating line ends. A file that cannot be
// opened gives an empty string, not a failure, so it shows up only in what the caller does with
// the text.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test a fresh folder of its own and removes it with its contents afterwards, so fixed
// names like plot.png cannot clash between tests, even when several test processes run at once.
class KeepRun : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "keep_test.XXXXXX").string();
        // mkdtemp replaces the X characters in the string's own buffer, so pattern holds the real
        // folder name only after this call. A fatal failure here also keeps the test body from
        // running with an empty dir_.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Written(const std::string& name, const std::string& text) const
    {
        // The stream is a temporary that ends with this statement, so the text is flushed and the
        // file closed before the path is returned and a child process opens it.
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }

    fs::path dir_;
};

// The default bodies as a file written with a comma, with body 4 taking
// part, so that every field matters.
std::string FourBodySetup()
{
    std::string json = ReadText(kPresets + "/default.json");
    // The text searched for must match default.json character for character, including the blanks
    // that align its columns. If that layout changes, the expectation names the text that was not
    // found, and replace then throws because the position is npos.
    const auto replace = [&](const std::string& from, const std::string& to) {
        const std::size_t at = json.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        json.replace(at, from.size(), to);
    };
    // These four values are the ones kFourBodyOptions gives as options, there with a full stop:
    // "0,7" here is 0.7 there. Change both together, or the file run and the option run are no
    // longer the same run.
    replace("\"Body's Quantity\",  \"text\": \"3\"", "\"Body's Quantity\",  \"text\": \"4\"");
    replace("\"Body 4 x\",         \"text\": \"0\"", "\"Body 4 x\",         \"text\": \"1\"");
    replace("\"Body 4 vy\",        \"text\": \"0\"", "\"Body 4 vy\",        \"text\": \"0,7\"");
    replace("\"Body 4 mass\",      \"text\": \"0\"", "\"Body 4 mass\",      \"text\": \"0,001\"");
    return json;
}

const Args kFourBodyOptions = {"--count", "4", "--x4", "1", "--vy4", "0.7", "--m4", "0.001"};

TEST_F(KeepRun, ASetupFileRunsAsItsTextsGivenAsOptions)
{
    // Both runs are told that the decimal separator is a full stop, while the file's changed texts
    // use a comma. Equal output thus also shows that the file's numbers are not read with the
    // command line's separator.
    const std::string file = Written("four.json", FourBodySetup());
    // Three forms of output are compared: rows every 97 passes, the pixel listing and the
    // read-out. A field that is lost on the way has three chances to show.
    for (const Args& output : {Args{"--every", "97"}, Args{"--pixels"}, Args{"--readout"}}) {
        const Args common = Joined({"--passes", "3000", "--decimal-separator", "."}, output);
        const TProcessResult fromFile = RunCli(Joined(common, {"--setup", file}));
        const TProcessResult fromOptions =
            RunCli(Joined(common, Joined(kFourBodyOptions, {"--x1", "0.2", "--vy1", "-0.5"})));
        EXPECT_EQ(fromFile.Status, 0) << fromFile.Err;
        EXPECT_EQ(fromFile.Out, fromOptions.Out);
        EXPECT_EQ(fromFile.Err, "");
        // Two empty or very short outputs would also be equal, so this makes sure that there was
        // something to compare.
        EXPECT_GT(fromFile.Out.size(), 200u);
    }
}

TEST_F(KeepRun, FieldOptionsOverrideTheFile)
{
    const std::string file = Written("four.json", FourBodySetup());
    const Args common = {"--passes", "2000", "--decimal-separator", ",", "--readout"};
    // The file still holds values for body 4, but a count of 3 given as an option leaves that body
    // out. What remains is the default set-up, so the run must match one without any file.
    const TProcessResult overridden = RunCli(Joined(common, {"--setup", file, "--count", "3"}));
    const TProcessResult defaults = RunCli(common);
    EXPECT_EQ(overridden.Status, 0);
    EXPECT_EQ(overridden.Out, defaults.Out);
}

TEST_F(KeepRun, APresetRunsAsItsFile)
{
    for (const std::string id : {"figure-eight", "kozai-lidov", "default"}) {
        const Args common = {"--passes", "1500", "--every", "50", "--decimal-separator", ","};
        // Runs the same set-up once by its id and once by the path of its file. The rows are
        // compared with each other and not with stored numbers, so a preset may change without
        // this test changing.
        const TProcessResult preset = RunCli(Joined(common, {"--preset", id}));
        const TProcessResult file = RunCli(Joined(common, {"--setup", kPresets + "/" + id + ".json"}));
        EXPECT_EQ(preset.Status, 0) << preset.Err;
        EXPECT_EQ(preset.Out, file.Out);
    }
}

TEST(KeepList, ListsEveryPresetWithItsBodiesDescriptionAndSource)
{
    const TProcessResult list = RunCli({"--list-presets"});
    EXPECT_EQ(list.Status, 0);
    EXPECT_EQ(list.Err, "");
    int lines = 0;
    for (const auto& entry : fs::directory_iterator(kPresets)) {
        const std::string id = entry.path().stem().string();
        // The newline put in front lets the first line of the list match like the others. The
        // blank after the id keeps an id from matching a longer one that begins with it.
        EXPECT_NE(("\n" + list.Out).find("\n" + id + " "), std::string::npos) << id;
        ++lines;
    }
    // The loop shows that each file is listed; the equal count shows that nothing else is.
    // Together they rule out a preset listed without a file, and extra lines such as a heading.
    EXPECT_EQ(std::count(list.Out.begin(), list.Out.end(), '\n'), lines);
    EXPECT_NE(list.Out.find("mercury                    2 bodies  Mercury: The Sun and Mercury at perihelion"),
              std::string::npos)
        << list.Out;
    EXPECT_NE(list.Out.find("[Kozai 1962; Lidov 1962]\n"), std::string::npos);
}

// One refused command line. With FileText set, the text is written to a file and --setup with its
// path is added to the options; with FileText empty, the options stand alone. "DIR" stands for the
// test's folder, whose name is not known until the test runs.
struct BadKeep {
    const char* Name;
    std::string FileText;  // written to bad.json; empty: no file
    Args Options;
    std::string Message;  // standard error, after "trajectories-run: "
};

void PrintTo(const BadKeep& c, std::ostream* os)
{
    for (const std::string& a : c.Options) *os << " '" << a << "'";
}

// Joins the fixture's temporary folder with a parameter. KeepRun itself has no parameter, so plain
// TEST_F tests can go on using it.
class BadKeptInput : public KeepRun, public testing::WithParamInterface<BadKeep> {};

TEST_P(BadKeptInput, EndsWithStatusTwoAndTheReason)
{
    Args args = GetParam().Options;
    if (!GetParam().FileText.empty()) args = Joined(args, {"--setup", Written("bad.json", GetParam().FileText)});
    // Replaces the marker only at the start of an argument: "DIR/none.json" becomes the folder's
    // path followed by "/none.json". A DIR further inside an argument would stay as it is.
    for (std::string& a : args)
        if (a.rfind("DIR", 0) == 0) a.replace(0, 3, dir_.string());
    const TProcessResult result = RunCli(Joined({"--passes", "10"}, args));
    std::string expected = "trajectories-run: " + GetParam().Message + "\n";
    // Only the first DIR in the message is replaced, so a new case must not name the folder twice
    // in its message.
    const std::size_t dir = expected.find("DIR");
    if (dir != std::string::npos) expected.replace(dir, 3, dir_.string());
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Out, "");
    // Compares just the beginning, so further lines may follow the reason. The expected text ends
    // with a newline, so the reason's own line must end exactly there.
    EXPECT_EQ(result.Err.substr(0, expected.size()), expected) << result.Err;
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. NoPlotArea sits on the limit: the plot area is the window's width less 330, and
// 330 - 330 leaves no column.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadKeptInput,
    testing::Values(
        BadKeep{"Missing",
                "",
                {"--setup", "DIR/none.json"},
                "set-up 'DIR/none.json': cannot open: No such file or directory"},
        BadKeep{"Folder", "", {"--setup", "DIR"}, "set-up 'DIR': is a folder, not a file"},
        BadKeep{"NotJson", "count=3", {}, "set-up 'DIR/bad.json': not valid JSON: line 1, column 1: expected a value"},
        BadKeep{"LaterVersion",
                "{\"format\": \"trajectories-setup\", \"version\": 2}",
                {},
                "set-up 'DIR/bad.json': format version 2 is not supported (this program reads version 1)"},
        BadKeep{"FieldMissing",
                "{\"format\": \"trajectories-setup\", \"version\": 1, \"decimal_separator\": \".\", \"fields\": {}}",
                {},
                "set-up 'DIR/bad.json': field Edit1 (Body's Quantity) is missing"},
        BadKeep{"UnknownPreset",
                "",
                {"--preset", "figure-nine"},
                "no built-in set-up 'figure-nine' (--list-presets lists them)"},
        BadKeep{"SetupAndPreset",
                "",
                {"--setup", "x.json", "--preset", "default"},
                "--setup and --preset exclude each other"},
        BadKeep{"FrameEveryAlone", "", {"--frame-every", "5"}, "--frame-every needs --frames"},
        BadKeep{"FrameEveryZero",
                "",
                {"--frames", "DIR", "--frame-every", "0"},
                "--frame-every needs a positive whole number, not '0'"},
        BadKeep{"NoPlotArea",
                "",
                {"--png", "DIR/x.png", "--size", "330x200"},
                "pictures need a plot area: --size must be wider than 330"},
        BadKeep{"PngWithoutFile", "", {"--png"}, "--png needs a value"},
        BadKeep{"ViewAlone", "", {"--view", "body:2"}, "--view needs --pixels, --png, --svg or --frames"},
        BadKeep{"ViewOfNoBody",
                "",
                {"--pixels", "--view", "body:0"},
                "--view needs centre-of-mass or body:K with K from 1 to 10, not 'body:0'"},
        BadKeep{"ScaleAlone", "", {"--scale", "2"}, "--scale and --centre need --pixels, --png, --svg or --frames"},
        BadKeep{"CentreAlone", "", {"--centre", "1,2"}, "--scale and --centre need --pixels, --png, --svg or --frames"},
        BadKeep{"ScaleZero",
                "",
                {"--pixels", "--scale", "0"},
                "--scale needs a positive number such as 2 or 0.25, not '0'"},
        BadKeep{"ScaleWithComma",
                "",
                {"--pixels", "--scale", "0,5"},
                "--scale needs a positive number such as 2 or 0.25, not '0,5'"},
        BadKeep{"CentreOfOneNumber",
                "",
                {"--pixels", "--centre", "1.5"},
                "--centre needs X,Y such as 0.5,-1 (a full stop in the numbers), not '1.5'"},
        BadKeep{"CentreWithBlank",
                "",
                {"--pixels", "--centre", "1, 2"},
                "--centre needs X,Y such as 0.5,-1 (a full stop in the numbers), not '1, 2'"}),
    [](const testing::TestParamInfo<BadKeep>& info) { return info.param.Name; });

// A set-up that asks for Newton's gravity runs as --newtonian does.
TEST_F(KeepRun, ANewtonianSetupRunsAsTheNewtonianSwitchDoes)
{
    std::string json = ReadText(kPresets + "/pseudo-newtonian-rosette.json");
    // Replacing zero characters is an insertion: the new key goes in just before "fields", at the
    // top level of the object.
    json.replace(json.find("\"fields\""), 0, "\"newtonian\": true,\n  ");
    const std::string file = Written("n.json", json);
    const TProcessResult fromFile = RunCli({"--passes", "3000", "--setup", file});
    const TProcessResult switched = RunCli({"--passes", "3000", "--preset", "pseudo-newtonian-rosette", "--newtonian"});
    // Without this third run the test would also pass if both the key and the switch were ignored.
    // It shows that Newton's gravity does change the rows of this preset.
    const TProcessResult relativistic = RunCli({"--passes", "3000", "--preset", "pseudo-newtonian-rosette"});
    EXPECT_EQ(fromFile.Status, 0) << fromFile.Err;
    EXPECT_EQ(fromFile.Out, switched.Out);
    EXPECT_NE(fromFile.Out, relativistic.Out);
}

// --- Pictures -------------------------------------------------------------

struct TPixel {
    // The members stand in the order of the numbers on a line of --pixels. X counts from the
    // window's left edge, not from the plot area's.
    long long Pass;
    int Body, X, Y;
};

std::vector<TPixel> PixelLines(const std::string& out)
{
    std::vector<TPixel> pixels;
    std::istringstream in(out);
    // Reads four numbers at a time and stops at the first that cannot be read, be it the end of
    // the text or a stray word. Whatever follows such a word is dropped without an error.
    for (TPixel p{}; in >> p.Pass >> p.Body >> p.X >> p.Y;) pixels.push_back(p);
    return pixels;
}

// Bodies count from 1, so entry 0 is a filler. The table ends at body 4: a picture case with more
// bodies needs more colours here first, as the index is not checked.
QRgb BodyRgb(int body)
{
    static const QRgb rgb[] = {0, qRgb(0, 0, 255), qRgb(255, 255, 0), qRgb(255, 0, 0), qRgb(0, 128, 0)};
    return rgb[body];
}

// The plot area painted from a --pixels listing as the window paints it:
// black, then each pixel in turn.
QImage PaintedFrom(const std::vector<TPixel>& pixels, int width, int height)
{
    // The window is 330 columns wider than its plot area, and 190 of these lie to the left. A
    // listed X of 510 is therefore column 320 of the picture, while Y needs no shift.
    QImage image(width - 330, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    // Pixels outside the plot area are skipped, as a body may leave the view. The order of the
    // listing matters: where two bodies cross, the later one's colour stays.
    for (const TPixel& p : pixels)
        if (image.valid(p.X - 190, p.Y)) image.setPixel(p.X - 190, p.Y, BodyRgb(p.Body));
    return image;
}

// Width and Height are the size of the window the run uses. They must agree with --size in
// Options, or with 1020 by 694 where no size is given.
struct PictureCase {
    const char* Name;
    Args Options;
    int Width, Height;
};

void PrintTo(const PictureCase& c, std::ostream* os)
{
    for (const std::string& a : c.Options) *os << " '" << a << "'";
}

class PictureRun : public KeepRun, public testing::WithParamInterface<PictureCase> {};

TEST_P(PictureRun, PngHoldsExactlyTheListedPixels)
{
    const PictureCase& c = GetParam();
    const std::string png = Path("plot.png");
    const TProcessResult run = RunCli(Joined(c.Options, {"--pixels", "--png", png}));
    // The same run without the picture. Comparing the status with this run's, and not with 0, lets
    // the case whose run fails go through the same test.
    const TProcessResult plain = RunCli(Joined(c.Options, {"--pixels"}));
    EXPECT_EQ(run.Out, plain.Out);
    EXPECT_EQ(run.Status, plain.Status);
    EXPECT_EQ(run.Err, plain.Err);
    const std::vector<TPixel> pixels = PixelLines(run.Out);
    // With no pixels the expected picture would be plain black, and an empty plot would pass.
    ASSERT_FALSE(pixels.empty());
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    // The loaded file may come in another pixel format, and images in different formats do not
    // compare as equal. Both sides are brought to the format PaintedFrom uses.
    image = image.convertToFormat(QImage::Format_RGB32);
    const QImage expected = PaintedFrom(pixels, c.Width, c.Height);
    ASSERT_EQ(image.size(), expected.size());
    EXPECT_TRUE(image == expected);
}

// One vertex for every pixel a body leaves, in model coordinates that the
// group's transform maps into the pixel the body left.
TEST_P(PictureRun, SvgIsWellFormedWithOneVertexPerPixelStep)
{
    const PictureCase& c = GetParam();
    const std::string svg = Path("plot.svg");
    const TProcessResult run = RunCli(Joined(c.Options, {"--pixels", "--svg", svg}));
    std::map<int, std::vector<TPixel>> byBody;
    // Splits the listing by body and keeps the order within each body, so that vertex i of a
    // body's line can be set against its pixel i.
    for (const TPixel& p : PixelLines(run.Out)) byBody[p.Body].push_back(p);

    QXmlStreamReader xml(QString::fromStdString(ReadText(svg)));
    std::map<int, std::vector<std::pair<double, double>>> vertices;
    double a = 0, d = 0, e = 0, f = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QStringLiteral("svg")) {
            EXPECT_EQ(xml.attributes().value("width").toInt(), c.Width - 330);
            EXPECT_EQ(xml.attributes().value("height").toInt(), c.Height);
        } else if (xml.name() == QStringLiteral("g")) {
            const QString t = xml.attributes().value("transform").toString();
            // Drops the seven characters of "matrix(" and the closing bracket, hence the size less
            // 8, which leaves six numbers parted by blanks. Numbers 1 and 4 are the scales, 5 and
            // 6 the shifts; the two between are not looked at.
            const QStringList m = t.mid(7, t.size() - 8).split(' ');
            ASSERT_EQ(m.size(), 6) << t.toStdString();
            a = m[0].toDouble(), d = m[3].toDouble(), e = m[4].toDouble(), f = m[5].toDouble();
        } else if (xml.name() == QStringLiteral("polyline")) {
            // The body's number is what follows the first four characters of the id. Lines with
            // the same id would be joined in the order they stand in the file.
            const int body = xml.attributes().value("id").mid(4).toInt();
            for (const QString& point : xml.attributes().value("points").toString().split(' ')) {
                const QStringList xy = point.split(',');
                ASSERT_EQ(xy.size(), 2);
                vertices[body].push_back({xy[0].toDouble(), xy[1].toDouble()});
            }
        }
    }
    // The reading loop also ends at a syntax error, so a broken file is told from a finished one
    // only here.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    ASSERT_EQ(vertices.size(), byBody.size());
    for (const auto& [body, pixels] : byBody) {
        ASSERT_EQ(vertices[body].size(), pixels.size()) << "body " << body;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // Truncation toward zero puts a point within one pixel of where
            // the transform maps it.
            const auto [x, y] = vertices[body][i];
            // The transform leads to the picture's own columns, so the 190 columns left of the
            // plot area come off the listed X before the two are compared.
            EXPECT_NEAR(a * x + e, pixels[i].X - 190, 1.0) << "body " << body << " vertex " << i;
            EXPECT_NEAR(d * y + f, pixels[i].Y, 1.0) << "body " << body << " vertex " << i;
        }
    }
}

// The expected pictures are 330 columns narrower than the windows: 690 by 694 for a window of 1020
// by 694, and 470 by 500 for one of 800 by 500.
INSTANTIATE_TEST_SUITE_P(
    Runs, PictureRun,
    testing::Values(
        PictureCase{"DefaultBodies", {"--passes", "20000", "--decimal-separator", ","}, 1020, 694},
        PictureCase{"FourBodiesSmall",
                    Joined({"--passes", "3000", "--decimal-separator", ".", "--size", "800x500"}, kFourBodyOptions),
                    800, 500},
        PictureCase{"RunThatFails",
                    // A near head-on encounter with a coarse step: a fault in pass 38 848.
                    {"--passes",
                     "100000",
                     "--count",
                     "2",
                     "--x1",
                     "-0.5",
                     "--x2",
                     "0.5",
                     "--vx1",
                     "0.1",
                     "--vx2",
                     "-0.1",
                     "--vy1",
                     "0.001",
                     "--vy2",
                     "-0.001",
                     "--step",
                     "0.01",
                     "--decimal-separator",
                     "."},
                    1020,
                    694},
        PictureCase{"Pythagorean", {"--passes", "20000", "--preset", "pythagorean"}, 1020, 694},
        PictureCase{"ViewFromBody2", {"--passes", "20000", "--decimal-separator", ",", "--view", "body:2"}, 1020, 694},
        PictureCase{"ZoomedAboutAPoint",
                    {"--passes", "20000", "--decimal-separator", ",", "--scale", "0.5", "--centre", "1,0"},
                    1020,
                    694},
        PictureCase{"ZoomedFromBody2",
                    {"--passes", "20000", "--view", "body:2", "--scale", "4", "--centre", "0.125,-0.25"},
                    1020,
                    694},
        PictureCase{"ViewFromTheCentreOfMass",
                    {"--passes", "200000", "--preset", "kozai-lidov", "--view", "centre-of-mass"},
                    1020,
                    694}),
    [](const testing::TestParamInfo<PictureCase>& info) { return info.param.Name; });

// A view changes what is drawn, never the run: its rows and read-out stay.
TEST_F(KeepRun, AViewLeavesTheRunAsItIs)
{
    for (const Args& output : {Args{"--every", "1000"}, Args{"--readout"}}) {
        const Args run = Joined({"--passes", "20000", "--decimal-separator", ","}, output);
        const TProcessResult plain = RunCli(run);
        // The viewed run also writes a picture, since --view is refused when there is nothing to
        // draw. The picture goes to a file and leaves standard output free for the comparison.
        const TProcessResult viewed = RunCli(Joined(run, {"--view", "body:2", "--png", Path("v.png")}));
        EXPECT_EQ(viewed.Status, 0) << viewed.Err;
        EXPECT_EQ(viewed.Out, plain.Out);
    }
    // Seen from body 2, body 2 stays at the origin: one pixel, in pass 1.
    const TProcessResult pixels =
        RunCli({"--passes", "20000", "--decimal-separator", ",", "--pixels", "--view", "body:2"});
    int ofBody2 = 0;
    for (const TPixel& p : PixelLines(pixels.Out)) {
        if (p.Body != 2) continue;
        ++ofBody2;
        EXPECT_EQ(p.Pass, 1);
        // The origin falls in the middle of the window: 510 is half of 1020 and 347 is half of
        // 694.
        EXPECT_EQ(p.X, 510);
        EXPECT_EQ(p.Y, 347);
    }
    EXPECT_EQ(ofBody2, 1);
}

TEST_F(KeepRun, FramesAreNumberedAndTheLastIsThePicture)
{
    const std::string frames = Path("film");
    const std::string png = Path("plot.png");
    // With 2500 passes and a frame every 1000, frames fall due at passes 1000 and 2000. The third
    // holds the end of the run, which is why it must equal the picture from --png.
    const TProcessResult run = RunCli(
        {"--passes", "2500", "--decimal-separator", ",", "--frames", frames, "--frame-every", "1000", "--png", png});
    EXPECT_EQ(run.Status, 0) << run.Err;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(frames)) names.push_back(entry.path().filename().string());
    // A folder is listed in no particular order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"frame-000001.png", "frame-000002.png", "frame-000003.png"}));
    EXPECT_TRUE(QImage(QString::fromStdString(frames + "/frame-000003.png")) == QImage(QString::fromStdString(png)));
    // Two images that both failed to load would compare as equal above. This line fails in that
    // case, and also if every frame showed the finished picture.
    EXPECT_FALSE(QImage(QString::fromStdString(frames + "/frame-000001.png")) == QImage(QString::fromStdString(png)));
}

TEST_F(KeepRun, APictureThatCannotBeWrittenEndsWithStatusFour)
{
    const Args run = {"--passes", "500", "--decimal-separator", ","};
    const TProcessResult plain = RunCli(run);
    // The target is the test's own folder, which exists but cannot be opened as a file. The run
    // still prints its rows to the end, as the comparison with the plain run shows.
    const TProcessResult svg = RunCli(Joined(run, {"--svg", dir_.string()}));
    EXPECT_EQ(svg.Status, 4);
    EXPECT_EQ(svg.Out, plain.Out);
    EXPECT_EQ(svg.Err, "trajectories-run: cannot write '" + dir_.string() + "': Is a directory\n");
    // A frame that cannot be written ends the run at once: here a file
    // stands where the film's folder goes.
    std::ofstream(Path("film")) << "not a folder";
    const TProcessResult frames = RunCli({"--passes", "5000", "--decimal-separator", ",", "--every", "1000", "--frames",
                                          Path("film"), "--frame-every", "2000"});
    EXPECT_EQ(frames.Status, 4);
    EXPECT_EQ(frames.Err, "trajectories-run: cannot write '" + Path("film/frame-000001.png") + "': Not a directory\n");
    // The first frame was due at the end of pass 2000: the run ends there.
    EXPECT_NE(frames.Out.find("\n2000,"), std::string::npos);
    // Rows come every 1000 passes, so a run that went on after the lost frame would have printed
    // row 3000.
    EXPECT_EQ(frames.Out.find("\n3000,"), std::string::npos);
}

// A light body on a wide circle around a heavy one, with steps so coarse
// that it leaves a pixel, and the SVG a vertex, in every pass.
const Args kCirclingOptions = {"--count", "2", "--step", "0.01",   "--x1", "0",       "--y1", "0",
                               "--vx1",   "0", "--vy1",  "0",      "--m1", "1",       "--x2", "1.5",
                               "--vx2",   "0", "--vy2",  "0.8165", "--m2", "0.000001"};

// The pass of a CSV's last row.
long long LastRowPass(const std::string& csv)
{
    // The search starts at the second character from the end, to step over the newline that closes
    // the last row. In "pass,x\n1,5\n", of 11 characters, it starts at 9 and finds the newline at
    // 6, so the row begins at 7 and the pass is "1". The text must end with a newline.
    const std::size_t start = csv.rfind('\n', csv.size() - 2) + 1;
    return ReadWhole(csv.substr(start, csv.find(',', start) - start));
}

// The SVG's vertices wait in the temporary folder: where none can be made
// there, the picture is lost at the first vertex, and the run ends at the
// end of that pass instead of going on for a picture it cannot have.
TEST_F(KeepRun, SvgPointsThatCannotBeKeptEndTheRunAtTheirPass)
{
    struct TCase {
        const char* Name;
        std::string Folder, Reason;
    };
    // Written makes its file while this table is being built, so it is in place before the first
    // run. "missing" is left unmade on purpose.
    const TCase cases[] = {
        {"missing", Path("missing"), "No such file or directory"},
        {"a file", Written("file", "not a folder"), "Not a directory"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProcessSetup setup;
        setup.Environment = {"TMPDIR=" + c.Folder};
        const TProcessResult r = RunProgram(
            TRAJECTORIES_RUN,
            Joined({"--quiet", "--passes", "20000", "--every", "1000", "--svg", Path("plot.svg")}, kCirclingOptions),
            setup);
        EXPECT_EQ(r.Status, 4);
        EXPECT_EQ(r.Err, "trajectories-run: cannot write '" + Path("plot.svg") + "': its points' temporary file in '" +
                             c.Folder + "': " + c.Reason + "\n");
        // Rows were asked for every 1000 passes, yet the last one is pass 1: the body leaves its
        // first vertex there, and the pass that ends the run still gets its row.
        EXPECT_EQ(LastRowPass(r.Out), 1) << r.Out;
        EXPECT_FALSE(fs::exists(Path("plot.svg")));
    }
}

// A picture or film whose folder is not there is refused before the run,
// not found out after it.
TEST_F(KeepRun, AMissingFolderIsRefusedBeforeTheRun)
{
    const Args run = {"--passes", "500", "--decimal-separator", ","};
    // For --frames the path is the film's folder itself. That one may be absent, as the program
    // makes it; the folder above it must be there.
    for (const char* option : {"--png", "--svg", "--frames"}) {
        const TProcessResult r = RunCli(Joined(run, {option, Path("missing/picture")}));
        EXPECT_EQ(r.Status, 2) << option;
        EXPECT_EQ(r.Out, "") << option;
        // Only the first line is compared, so the program may add more after it.
        EXPECT_EQ(r.Err.substr(0, r.Err.find('\n')), "trajectories-run: " + std::string(option) + " '" +
                                                         Path("missing/picture") + "': there is no folder '" +
                                                         Path("missing") + "'");
    }
}

}  // namespace
