/*
 * Draws one figure of a sweep into a fixed-size image and hands its PNG bytes to an atomic write.
 * Both writers take the same path: blank canvas, title, plot frame, one scale over the finite
 * values, the data, then labels and key, and the painter is ended before the image is saved. The
 * scale turns a value into a fraction from 0 to 1, which the line chart uses as a height and the
 * heat map as a place on the colour ramp. Marks override the usual colour in both, and the key
 * lists those that occur.
 */
#include "sweep/chart.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "render/qt_picture.h"
#include "sweep/files.h"
#include "sweep/plan.h"

namespace {

constexpr int Width = 900, Height = 640;
// Margins around the plot. The heat map's plot is 900 - 110 - 150 = 640 wide and 640 - 50 - 90 =
// 500 high, the right margin holding its colour key; the line chart takes 100 of that margin back
// and is 740 wide.
constexpr int Left = 110, Right = 150, Top = 50, Bottom = 90;

struct TScale {
    double Low = 0, High = 1;
    bool Logarithmic = false;

    // Gives 0 at Low and 1 at High, without clamping. On a logarithmic scale v must be above 0,
    // which the callers test first; from 0.01 to 100 the value 1 gives (0 + 2) / (2 + 2) = 0.5.
    double Fraction(double v) const
    {
        if (Logarithmic) return (std::log10(v) - std::log10(Low)) / (std::log10(High) - std::log10(Low));
        // Equal ends would divide by zero, so a figure with a single value sits in the middle.
        return High == Low ? 0.5 : (v - Low) / (High - Low);
    }
};

// Values that span more than three decades and are all above 0 (errors,
// distances) read best on a logarithmic scale.
TScale ScaleOf(const std::vector<double>& values)
{
    TScale s;
    if (values.empty()) return s;
    s.Low = *std::min_element(values.begin(), values.end());
    s.High = *std::max_element(values.begin(), values.end());
    // The test for Low > 0 comes first and keeps the quotient from dividing by zero. A ratio of
    // exactly 1000 stays linear; 0.002 to 5 has ratio 2500 and turns logarithmic.
    s.Logarithmic = s.Low > 0 && s.High / s.Low > 1e3;
    return s;
}

// A figure's own scale, where it has one, else its values'.
TScale ScaleOf(const std::vector<double>& values, const std::optional<TFigureScale>& fixed)
{
    if (!fixed) return ScaleOf(values);
    // A fixed scale is linear, however widely the values spread.
    return {fixed->Low, fixed->High, false};
}

// A colour for each way a figure can end early, apart from the ramp's.
QColor MarkColour(const std::string& mark)
{
    if (mark == "escape") return {214, 39, 40};
    if (mark == "plunge") return Qt::black;
    if (mark == "capture") return {255, 127, 14};
    // Every other mark shares this one colour, so two such marks differ only by their words in the
    // key.
    return {140, 86, 75};
}

// The marks that occur, in the order of their first cell.
template <class Marks>
std::vector<std::string> MarksPresent(const Marks& marks)
{
    std::vector<std::string> present;
    auto note = [&](const std::string& m) {
        if (!m.empty() && std::find(present.begin(), present.end(), m) == present.end()) present.push_back(m);
    };
    for (const auto& m : marks) {
        // Line charts pass a flat list of marks, heat maps a list per column. The choice must be
        // made at compile time: for a flat list the inner loop would run over characters and not
        // compile.
        if constexpr (std::is_same_v<std::decay_t<decltype(m)>, std::string>) note(m);
        else
            for (const std::string& inner : m) note(inner);
    }
    return present;
}

QString Number(double v) { return QString::number(v, 'g', 4); }

// A varied field's text as an axis shows it: a number to four digits, in
// whichever decimal separator it was written; any other text as it is.
QString Label(const std::string& text)
{
    bool isNumber = false;
    // The comma is replaced in a copy only, so "0,50" shows as 0.5 while a text that is no number
    // keeps its commas.
    const double v = QString::fromStdString(text).replace(u',', u'.').toDouble(&isNumber);
    return isNumber ? Number(v) : QString::fromStdString(text);
}

// Every how many labels one is shown, so that shown labels are `spacing`
// pixels apart at least.
int LabelStep(int count, double extent, double spacing)
{
    // Rounded up so that the spacing is kept: 40 labels on 740 pixels at 70 apart give 3.78, so
    // every fourth is shown.
    return std::max(1, static_cast<int>(std::ceil(count * spacing / extent)));
}

QImage Canvas()
{
    QImage image(Width, Height, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels until it is filled.
    image.fill(Qt::white);
    return image;
}

// Whole or not at all, as every file of a sweep.
void Save(const QImage& image, const std::string& path) { WriteAtomically(path, PngBytes(image, path)); }

// A perceptually even ramp from dark blue through green to yellow.
QColor Ramp(double f)
{
    static const QColor stops[] = {{68, 1, 84}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {253, 231, 37}};
    f = std::clamp(f, 0.0, 1.0) * 4;
    // Capped at 3 so that f = 1 becomes the end of the last segment (i = 3, t = 1) and no stop
    // past the fifth is read. For f = 0.6 the product is 2.4: segment 2, 0.4 of the way, red 33 +
    // 61 * 0.4, rounded to 57.
    const int i = std::min(3, static_cast<int>(f));
    const double t = f - i;
    auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return QColor(mix(stops[i].red(), stops[i + 1].red()), mix(stops[i].green(), stops[i + 1].green()),
                  mix(stops[i].blue(), stops[i + 1].blue()));
}

void Title(QPainter& p, const std::string& text)
{
    QFont font = p.font();
    font.setPixelSize(18);
    p.setFont(font);
    p.drawText(QRect(0, 10, Width, 30), Qt::AlignCenter, QString::fromStdString(text));
    // The smaller font stays set on the painter for all later text, so the title has to be drawn
    // first.
    font.setPixelSize(13);
    p.setFont(font);
}

// Drops absent, infinite and NaN values, which would spoil the minimum and maximum. Positions are
// lost, so the result serves for scaling only.
std::vector<double> Present(const std::vector<std::optional<double>>& values)
{
    std::vector<double> present;
    for (const auto& v : values)
        if (v && std::isfinite(*v)) present.push_back(*v);
    return present;
}

}  // namespace

void WriteLineChart(const std::string& path, const TChartAxis& x, const std::string& figure,
                    const std::vector<std::optional<double>>& values, const TLineStyle& style)
{
    QImage image = Canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Title(p, figure + " over " + x.Name);
    const QRect plot(Left, Top, Width - Left - Right + 100, Height - Top - Bottom);
    p.drawRect(plot);

    const std::vector<double> present = Present(values);
    const TScale scale = ScaleOf(present, style.Scale);
    const int n = static_cast<int>(x.Labels.size());
    // The first and last points lie on the frame's edges; a single point is centred, as n - 1
    // would be a zero divisor.
    auto px = [&](int i) { return plot.left() + (n == 1 ? plot.width() / 2.0 : plot.width() * i / double(n - 1)); };
    // Pixel rows grow downwards, so the height is taken off the bottom.
    auto py = [&](double v) { return plot.bottom() - plot.height() * scale.Fraction(v); };

    QPainterPath line;
    bool drawing = false;
    for (int i = 0; i < n; ++i) {
        const auto& v = values[i];
        // A value that cannot be placed breaks the line, and its mark is not drawn either; the
        // next good value starts a new piece. One standing alone between two gaps still shows by
        // its dot.
        if (!v || !std::isfinite(*v) || (scale.Logarithmic && *v <= 0)) {
            drawing = false;
            continue;
        }
        const QPointF point(px(i), py(*v));
        drawing ? line.lineTo(point) : line.moveTo(point);
        drawing = true;
        const bool marked = !style.Marks.empty() && !style.Marks[i].empty();
        p.setBrush(marked ? MarkColour(style.Marks[i]) : QColor(33, 145, 140));
        p.drawEllipse(point, marked ? 5 : 3, marked ? 5 : 3);
    }
    // Without this the last dot's brush would fill the area the path encloses.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(33, 145, 140), 2));
    p.drawPath(line);
    p.setPen(Qt::black);

    const int step = LabelStep(n, plot.width(), 70);
    for (int i = 0; i < n; i += step)
        p.drawText(QRectF(px(i) - 50, plot.bottom() + 6, 100, 20), Qt::AlignCenter, Label(x.Labels[i]));
    p.drawText(QRect(plot.left(), Height - 40, plot.width(), 20), Qt::AlignCenter, QString::fromStdString(x.Name));
    if (style.Scale) {
        for (const auto& [value, words] : style.Scale->Words)
            p.drawText(QRectF(4, py(value) - 8, Left - 10, 16), Qt::AlignRight, QString::fromStdString(words));
    } else {
        p.drawText(QRect(4, plot.top() - 8, Left - 10, 16), Qt::AlignRight, Number(scale.High));
        p.drawText(QRect(4, plot.bottom() - 8, Left - 10, 16), Qt::AlignRight, Number(scale.Low));
    }
    if (scale.Logarithmic)
        p.drawText(QRect(4, plot.center().y(), Left - 10, 16), Qt::AlignRight, QStringLiteral("(log)"));
    int keyLine = plot.top();
    for (const std::string& mark : MarksPresent(style.Marks)) {
        p.setBrush(MarkColour(mark));
        p.drawEllipse(QPointF(plot.right() - 90, keyLine + 10), 5, 5);
        p.drawText(QRect(plot.right() - 80, keyLine + 2, 76, 16), Qt::AlignLeft, QString::fromStdString(mark));
        keyLine += 18;
    }
    p.end();
    Save(image, path);
}

void WriteHeatMap(const std::string& path, const TChartAxis& x, const TChartAxis& y, const std::string& figure,
                  const std::string& slice, const std::vector<std::vector<std::optional<double>>>& values,
                  const THeatStyle& style)
{
    QImage image = Canvas();
    QPainter p(&image);
    Title(p, figure + " over " + x.Name + " and " + y.Name + (slice.empty() ? "" : ", where " + slice));
    const QRect plot(Left, Top, Width - Left - Right, Height - Top - Bottom);
    const int nx = static_cast<int>(x.Labels.size()), ny = static_cast<int>(y.Labels.size());

    // All columns are pooled so that one scale, and thus one key, holds for every cell.
    std::vector<std::optional<double>> all;
    for (const auto& column : values) all.insert(all.end(), column.begin(), column.end());
    const TScale scale = ScaleOf(Present(all), style.Scale);

    const double cw = plot.width() / double(nx), ch = plot.height() / double(ny);
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            // Column i runs from the left and row j from the bottom up: with 10 rows of 50 pixels,
            // row 0 covers the lowest 50.
            const QRectF cell(plot.left() + i * cw, plot.bottom() - (j + 1) * ch, cw, ch);
            const auto& v = values[i][j];
            const bool shown = v && std::isfinite(*v) && !(scale.Logarithmic && *v <= 0);
            const bool marked = !style.Marks.empty() && !style.Marks[i][j].empty();
            // A mark wins over the value and shows even where there is none; grey is left for
            // unmarked cells without a drawable value.
            p.fillRect(cell, marked  ? MarkColour(style.Marks[i][j])
                             : shown ? Ramp(scale.Fraction(*v))
                                     : QColor(200, 200, 200));
        }
    }
    // Drawn after the cells, which would otherwise paint over the frame.
    p.drawRect(plot);
    const int xstep = LabelStep(nx, plot.width(), 70), ystep = LabelStep(ny, plot.height(), 22);
    for (int i = 0; i < nx; i += xstep)
        p.drawText(QRectF(plot.left() + (i + 0.5) * cw - 50, plot.bottom() + 6, 100, 20), Qt::AlignCenter,
                   Label(x.Labels[i]));
    for (int j = 0; j < ny; j += ystep)
        p.drawText(QRectF(24, plot.bottom() - (j + 0.5) * ch - 8, Left - 30, 16), Qt::AlignRight, Label(y.Labels[j]));
    p.drawText(QRect(plot.left(), Height - 40, plot.width(), 20), Qt::AlignCenter, QString::fromStdString(x.Name));
    // The y name is written around a moved and turned origin so that it reads upwards; restoring
    // brings back plain coordinates for the key.
    p.save();
    p.translate(16, plot.center().y());
    p.rotate(-90);
    p.drawText(QRect(-100, -8, 200, 16), Qt::AlignCenter, QString::fromStdString(y.Name));
    p.restore();

    // The colour key: the ramp with its two ends, grey for "no value".
    const QRect key(plot.right() + 30, plot.top(), 20, plot.height());
    // One pixel row at a time from the bottom: of 500 rows, row 0 gets Ramp(0) and row 499 gets
    // Ramp(1).
    for (int row = 0; row < key.height(); ++row)
        p.fillRect(QRect(key.left(), key.bottom() - row, key.width(), 1), Ramp(row / double(key.height() - 1)));
    p.drawRect(key);
    if (style.Scale) {
        for (const auto& [value, words] : style.Scale->Words) {
            // Uses height - 1 as the ramp's rows do, so a tick meets its own colour; words for a
            // value beyond the scale move to the nearer end.
            const double at = key.bottom() - ((key.height() - 1) * std::clamp(scale.Fraction(value), 0.0, 1.0));
            p.drawLine(QPointF(key.right(), at), QPointF(key.right() + 4, at));
            p.drawText(QRectF(key.right() + 6, at - 8, 110, 16), Qt::AlignLeft, QString::fromStdString(words));
        }
    } else {
        p.drawText(QRect(key.right() + 6, key.top() - 8, 90, 16), Qt::AlignLeft, Number(scale.High));
        p.drawText(QRect(key.right() + 6, key.bottom() - 8, 90, 16), Qt::AlignLeft, Number(scale.Low));
    }
    if (scale.Logarithmic)
        p.drawText(QRect(key.right() + 6, key.center().y(), 90, 16), Qt::AlignLeft, QStringLiteral("(log)"));
    p.fillRect(QRect(key.left(), key.bottom() + 30, 20, 14), QColor(200, 200, 200));
    p.drawText(QRect(key.right() + 6, key.bottom() + 29, 90, 16), Qt::AlignLeft, QStringLiteral("none"));
    int keyLine = key.bottom() + 48;
    for (const std::string& mark : MarksPresent(style.Marks)) {
        p.fillRect(QRect(key.left(), keyLine, 20, 14), MarkColour(mark));
        p.drawText(QRect(key.right() + 6, keyLine - 1, 90, 16), Qt::AlignLeft, QString::fromStdString(mark));
        keyLine += 18;
    }
    // Painting must be finished before the image is encoded.
    p.end();
    Save(image, path);
}
