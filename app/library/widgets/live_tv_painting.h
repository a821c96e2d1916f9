#pragma once

#include <QStringList>

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;
class QFont;

namespace torvane {

// Small pictograms and text drawing shared by the live TV page's widgets.
enum class LiveTvGlyph { heart, heartOutline, folder, openInFull, search, error };

void drawLiveTvGlyph(QPainter& painter, LiveTvGlyph glyph, const QRectF& box, const QColor& color);

// A category entry: a rounded tile with the icon and the label (at most 2 lines). Selected: filled
// with the theme colour, icon and label black; else a faint white fill with light icon and label.
// `glyph` < 0 draws the live-TV icon.
void drawCategoryTile(QPainter& painter, const QRectF& box, const QString& label, int glyph, bool selected,
                      const QColor& theme, bool rightToLeft = false);

// Draws plain `text` in `box` on at most `maxLines` lines, the last one ending in "…" when the
// text does not fit. Returns the height used.
qreal drawElidedText(QPainter& painter, const QRectF& box, const QString& text, int maxLines,
                     Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);

// The lines of `text` laid out at `width`: at most `maxLines`, the last one takes the rest of the
// text, elided.
QStringList layoutLines(const QFont& font, qreal width, const QString& text, int maxLines);

// `text` broken into at most `maxLines` lines at `width` (joined by "\n"), the last one elided.
QString elidedLines(const QFont& font, qreal width, const QString& text, int maxLines);

// The height that drawElidedText uses for `text` at `width` with `font`.
qreal elidedTextHeight(const QFont& font, qreal width, const QString& text, int maxLines);

}  // namespace torvane
