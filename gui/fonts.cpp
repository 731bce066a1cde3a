/*
 * Builds fonts from ordered lists of families, of which Qt takes the first it finds, and sizes
 * labels to suit.
 */
#include "gui/fonts.h"

#include <algorithm>

#include <QLabel>
#include <QStringList>

namespace {

QFont DesignFont(const QStringList& families, int pixelHeight, bool bold)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

}  // namespace

QFont SansFont(int pixelHeight)
{
    return DesignFont({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")},
                      pixelHeight, false);
}

QFont SerifFont(int pixelHeight, bool bold)
{
    return DesignFont({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")}, pixelHeight, bold);
}

void PlaceAutoSizedLabel(QLabel* label, int left, int top, int width, int height)
{
    // The hint depends on text and font, so set both first. A designed width of 50 with a hint of
    // 63 gives 63.
    label->setGeometry(left, top, std::max(width, label->sizeHint().width()), height);
}
