/*
 * Turns one fixed set of colours into the look of the whole application. Theme::applyTo installs a
 * style derived from Fusion, then the palette and the font, all built from the same colours_. From
 * then on Qt calls the style: it places and paints scroll bars, shapes and paints tool tips, and
 * gives each menu without a style sheet the one from Theme::current(). The free helpers set
 * colours and fonts on single widgets through palette and font, without a style sheet.
 */
#include "core/widgets/theme.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

#include "core/widgets/themed_background.h"

namespace torvane {

const Theme& Theme::current() {
  // Built at the first call and const from then on, so the references handed out stay valid and
  // their values never change while the program runs.
  static const Theme theme;
  return theme;
}

QColor withAlpha(const QColor& color, double alpha) {
  QColor c = color;
  // Replaces the alpha rather than scaling it: a colour already at 0.5, given 0.5, stays at 0.5.
  c.setAlphaF(float(alpha));
  return c;
}

void setTextLook(QWidget* widget, const QColor& color, int pixelSize, int weight, bool italic) {
  // Only what is set here is marked as set: the rest still follows the parent.
  QFont font;
  if (pixelSize > 0) font.setPixelSize(pixelSize);
  // Weight and slant are set even when the caller passes neither, so a widget under a bold parent
  // becomes normal weight; only a pixel size of 0 or less leaves the parent's size in force.
  font.setWeight(QFont::Weight(weight));
  font.setItalic(italic);
  QPalette palette;
  // Given without a colour group, the colour holds for active, inactive and disabled alike, so a
  // disabled widget keeps it instead of the dimmed text of Theme::palette. Both roles are set
  // because labels draw with WindowText and text fields with Text.
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::Text, color);
  widget->setFont(font);
  widget->setPalette(palette);
}

QColor colorFromArgb(const std::optional<quint32>& argb, const QColor& fallback) {
  // fromRgba keeps the alpha byte: 0x80FF0000 gives a half-transparent red. A value of 0 is still
  // a value and gives transparent black, not the fallback.
  return argb ? QColor::fromRgba(*argb) : fallback;
}

QPalette Theme::palette() const {
  const ThemeColors& c = colors_;
  QPalette p;
  // Both groups get the same colours, so a window does not change its look when it loses the
  // focus.
  for (const auto group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Window, c.background);
    p.setColor(group, QPalette::WindowText, c.onSurface);
    p.setColor(group, QPalette::Base, c.surfaceContainer);
    p.setColor(group, QPalette::AlternateBase, c.surfaceContainerHigh);
    p.setColor(group, QPalette::ToolTipBase, c.inverseSurface);
    p.setColor(group, QPalette::ToolTipText, c.onInverseSurface);
    p.setColor(group, QPalette::PlaceholderText, withAlpha(c.onSurfaceVariant, 0.7));
    p.setColor(group, QPalette::Text, c.onSurface);
    p.setColor(group, QPalette::Button, c.surfaceContainerHigh);
    p.setColor(group, QPalette::ButtonText, c.onSurface);
    p.setColor(group, QPalette::BrightText, Qt::white);
    p.setColor(group, QPalette::Light, c.surfaceContainerHighest);
    p.setColor(group, QPalette::Midlight, c.surfaceContainerHigh);
    p.setColor(group, QPalette::Mid, c.outlineVariant);
    p.setColor(group, QPalette::Dark, c.surfaceContainerLowest);
    p.setColor(group, QPalette::Shadow, Qt::black);
    p.setColor(group, QPalette::Highlight, c.primary);
    p.setColor(group, QPalette::HighlightedText, c.onPrimary);
    p.setColor(group, QPalette::Link, c.primary);
    p.setColor(group, QPalette::LinkVisited, c.tertiary);
  }
  // Disabled text is the normal text colour at 0.38, which lets the surface under it show through
  // and so dims it on any of the backgrounds.
  const QColor disabled = withAlpha(c.onSurface, 0.38);
  p.setColor(QPalette::Disabled, QPalette::Window, c.background);
  p.setColor(QPalette::Disabled, QPalette::Base, c.surfaceContainer);
  p.setColor(QPalette::Disabled, QPalette::Button, c.surfaceContainer);
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabled);
  p.setColor(QPalette::Disabled, QPalette::Highlight, c.surfaceContainerHighest);
  p.setColor(QPalette::Disabled, QPalette::HighlightedText, disabled);
  return p;
}

QFont Theme::font() const {
  // Starts from the application's current font and changes only the size, so the family is kept
  // and calling this again after applyTo gives the same font.
  QFont f = QApplication::font();
  f.setPixelSize(14);
  return f;
}

QString Theme::menuStyleSheet() const {
  const ThemeColors& c = colors_;
  // HexArgb writes the alpha into the colour. The selected item's background is the text colour at
  // 0.10; written without alpha it would be solid, and the text on it would vanish.
  return QStringLiteral(
             "QMenu { background-color: %1; color: %2; border: 1px solid %3; border-radius: 8px; "
             "padding: 6px 0; }"
             "QMenu::item { padding: 8px 20px; }"
             "QMenu::item:selected { background-color: %4; }")
      .arg(c.surfaceContainerHigh.name(QColor::HexArgb), c.onSurface.name(QColor::HexArgb),
           c.outlineVariant.name(QColor::HexArgb), withAlpha(c.onSurface, 0.10).name(QColor::HexArgb));
}

namespace {

// Fusion with thin overlay-like scroll bars (no arrows, a rounded handle on a clear track) and
// rounded tool tips. Drawn here rather than by an application style sheet: with one, every widget
// is styled through the style sheet engine, and each reparent re-polishes the moved subtree,
// which made opening a page several milliseconds slower.
class ThemeStyle : public QProxyStyle {
 public:
  // The proxy style owns the Fusion style it is given. The colours are copied, so the style does
  // not depend on the lifetime of the Theme that made it.
  explicit ThemeStyle(const ThemeColors& colors)
      : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), colors_(colors) {}

  // Gives Qt the same bar width and shortest handle that the geometry and drawing below work with;
  // other metrics stay Fusion's.
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    switch (metric) {
      case PM_ScrollBarExtent:
        return kBarExtent;
      case PM_ScrollBarSliderMin:
        return kHandleMin;
      case PM_ToolTipLabelFrameWidth:
        return kTipPadding;
      default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    // The tool tip's window is cut to this region, so its square corners do not show around the
    // rounded panel painted in drawPrimitive. Returning 1 says that the mask was filled in.
    if (hint == SH_ToolTip_Mask && option) {
      if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(data)) {
        QPainterPath path;
        path.addRoundedRect(QRectF(option->rect), kTipRadius, kTipRadius);
        mask->region = QRegion(path.toFillPolygon().toPolygon());
        return 1;
      }
    }
    return QProxyStyle::styleHint(hint, option, widget, data);
  }

  // The one source of scroll bar geometry, for painting and for finding what the mouse is on. With
  // values 0 to 900, a page step of 100 and a track of 400, the handle is 100 * 400 / 1000 = 40
  // long. At value 450 it starts at 180, so the parts are 0 to 180, 180 to 220 and 220 to 400.
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget) const override {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect r = bar->rect;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const int length = horizontal ? r.width() : r.height();
    // Widened before subtracting: the distance between two int limits may not fit in an int.
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    int handle = length;
    // With nothing to scroll the handle fills the track. Otherwise the lower bound is cut to the
    // track's length, since std::clamp needs its low bound no greater than its high one: a track
    // of 20 gives a handle of 20, not 32.
    if (range > 0)
      handle = int(std::clamp<qint64>(qint64(bar->pageStep) * length / (range + bar->pageStep),
                                      std::min(kHandleMin, length), length));
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                              length - handle, bar->upsideDown);
    const auto span = [&](int from, int size) {
      return horizontal ? QRect(r.x() + from, r.y(), size, r.height())
                        : QRect(r.x(), r.y() + from, r.width(), size);
    };
    QRect rect;
    switch (sub) {
      case SC_ScrollBarSlider:
        rect = span(start, handle);
        break;
      case SC_ScrollBarSubPage:
        rect = span(0, start);
        break;
      case SC_ScrollBarAddPage:
        rect = span(start + handle, length - start - handle);
        break;
      case SC_ScrollBarGroove:
        rect = span(0, length);
        break;
      default:  // no arrow buttons
        return {};
    }
    // Mirrors a horizontal bar in right-to-left layouts; a vertical part spans the full width and
    // stays where it is.
    return visualRect(bar->direction, r, rect);
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar)
      return QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (!(bar->subControls & SC_ScrollBarSlider)) return;
    // The margin is for drawing only: the handle looks 6 px wide in a bar of 10, but the mouse can
    // grab it over the full width.
    const QRect handle = subControlRect(control, bar, SC_ScrollBarSlider, widget)
                             .adjusted(kHandleMargin, kHandleMargin, -kHandleMargin, -kHandleMargin);
    if (handle.isEmpty()) return;
    // Brightens only when the mouse is on the handle itself, not elsewhere on the track.
    const bool hovered = (bar->state & State_MouseOver) && (bar->activeSubControls & SC_ScrollBarSlider);
    // A shared picture, copied: an antialiased handle drawn anew at every scroll step would be
    // blended in spans that the raster engine spreads over Qt's thread pool while the UI thread waits.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(handle.topLeft(), roundedPicture(handle.size(), ratio, kHandleRadius,
                                                         withAlpha(Qt::white, hovered ? 0.38 : 0.22)));
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_PanelTipLabel) return QProxyStyle::drawPrimitive(element, option, painter, widget);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colors_.inverseSurface);
    painter->drawRoundedRect(QRectF(option->rect), kTipRadius, kTipRadius);
    painter->restore();
  }

  // Menus, Qt's own context menus included, keep their look in a style sheet of their own: a
  // popup's sheet styles that popup alone.
  void polish(QWidget* widget) override {
    // Setting a sheet may polish the menu again; by then its sheet is no longer empty, which ends
    // the repetition. The same test leaves a menu with its own sheet alone.
    QProxyStyle::polish(widget);
    if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->styleSheet().isEmpty())
      menu->setStyleSheet(Theme::current().menuStyleSheet());
  }
  using QProxyStyle::polish;

 private:
  static constexpr int kBarExtent = 10;
  static constexpr int kHandleMin = 32;
  static constexpr int kHandleMargin = 2;
  static constexpr int kHandleRadius = 4;
  static constexpr int kTipPadding = 7;
  // Used by both the tool tip's mask and its painted panel, which must keep the same corners.
  static constexpr int kTipRadius = 4;
  ThemeColors colors_;
};

}  // namespace

void Theme::applyTo(QApplication& app) const {
  // The application takes ownership of the style. It goes first because switching styles can reset
  // the palette, which would undo the colours set on the next line.
  app.setStyle(new ThemeStyle(colors_));
  app.setPalette(palette());
  app.setFont(font());
  QToolTip::setPalette(palette());
}

}  // namespace torvane
