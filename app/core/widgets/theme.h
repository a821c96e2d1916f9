#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <optional>

class QApplication;
class QWidget;

namespace torvane {

// The dark Material 3 colour scheme of the seed #BED862 as fixed tokens.
struct ThemeColors {
  QColor seed{0xBE, 0xD8, 0x62};
  QColor primary{0xB7, 0xD1, 0x5C};
  QColor onPrimary{0x29, 0x35, 0x00};
  QColor primaryContainer{0x3B, 0x4D, 0x00};
  QColor onPrimaryContainer{0xD4, 0xEE, 0x76};
  QColor inversePrimary{0x50, 0x66, 0x01};
  QColor secondary{0xC4, 0xCA, 0xA9};
  QColor onSecondary{0x2D, 0x33, 0x18};
  QColor secondaryContainer{0x44, 0x49, 0x2E};
  QColor onSecondaryContainer{0xE0, 0xE6, 0xC4};
  QColor tertiary{0x8D, 0xD4, 0xC1};
  QColor onTertiary{0x00, 0x38, 0x2D};
  QColor tertiaryContainer{0x01, 0x51, 0x43};
  QColor onTertiaryContainer{0xA9, 0xF1, 0xDD};
  QColor error{0xFF, 0xB4, 0xAB};
  QColor onError{0x69, 0x00, 0x05};
  QColor errorContainer{0x93, 0x00, 0x0A};
  QColor onErrorContainer{0xFF, 0xDA, 0xD6};
  QColor surface{0x13, 0x14, 0x0C};
  QColor onSurface{0xE2, 0xE3, 0xDB};
  QColor surfaceContainerLowest{0x0E, 0x0F, 0x05};
  QColor surfaceContainerLow{0x1B, 0x1C, 0x16};
  QColor surfaceContainer{0x1F, 0x20, 0x1A};
  QColor surfaceContainerHigh{0x2A, 0x2B, 0x24};
  QColor surfaceContainerHighest{0x34, 0x35, 0x2F};
  QColor surfaceVariant{0x46, 0x48, 0x3A};
  QColor onSurfaceVariant{0xC6, 0xC8, 0xB7};
  QColor outline{0x90, 0x92, 0x83};
  QColor outlineVariant{0x46, 0x48, 0x3A};
  QColor inverseSurface{0xE2, 0xE3, 0xDB};
  QColor onInverseSurface{0x30, 0x31, 0x2A};
  QColor scrim{0, 0, 0};
  // The screens' background.
  QColor background{0x10, 0x10, 0x10};
  // The brand accent used where no provider colour is known.
  QColor brandAccent{0x6D, 0x0B, 0x07};
};

// The app's one theme: the palette, the style and the values custom painting reads.
// Components take their style values as arguments; screens read them from here.
class Theme {
 public:
  static const Theme& current();

  const ThemeColors& colors() const { return colors_; }
  QPalette palette() const;
  // The look of every menu, set on each menu as it is polished.
  QString menuStyleSheet() const;
  QFont font() const;

  // The style (Fusion with the theme's scroll bars, tool tips and menus), palette and font on the
  // whole application.
  void applyTo(QApplication& app) const;

 private:
  ThemeColors colors_;
};

// `color` with its alpha replaced by `alpha` (0..1).
QColor withAlpha(const QColor& color, double alpha);

// A text widget's colour and font (pixel size when non-zero, weight, italic), set without a style
// sheet: a sheet sends the widget through the style sheet engine, which polishes it again at every
// reparent.
void setTextLook(QWidget* widget, const QColor& color, int pixelSize = 0, int weight = QFont::Normal,
                 bool italic = false);

// parseHexColor's value as a colour, or `fallback` when there is none.
QColor colorFromArgb(const std::optional<quint32>& argb, const QColor& fallback);

}  // namespace torvane
