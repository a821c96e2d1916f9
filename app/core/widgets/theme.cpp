#include "core/widgets/theme.h"

#include <QApplication>
#include <QStyleFactory>

namespace torvane {

const Theme& Theme::current() {
  static const Theme theme;
  return theme;
}

QColor withAlpha(const QColor& color, double alpha) {
  QColor c = color;
  c.setAlphaF(float(alpha));
  return c;
}

QColor colorFromArgb(const std::optional<quint32>& argb, const QColor& fallback) {
  return argb ? QColor::fromRgba(*argb) : fallback;
}

QPalette Theme::palette() const {
  const ThemeColors& c = colors_;
  QPalette p;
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
  QFont f = QApplication::font();
  f.setPixelSize(14);
  return f;
}

QString Theme::styleSheet() const {
  const ThemeColors& c = colors_;
  const auto rgba = [](const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
  };
  // Thin overlay-like scroll bars, tool tips and menus in the scheme's colours.
  return QStringLiteral(
             "QToolTip { color: %1; background-color: %2; border: none; padding: 6px 8px; "
             "border-radius: 4px; }"
             "QMenu { background-color: %3; color: %4; border: 1px solid %5; border-radius: 8px; "
             "padding: 6px 0; }"
             "QMenu::item { padding: 8px 20px; }"
             "QMenu::item:selected { background-color: %6; }"
             "QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }"
             "QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }"
             "QScrollBar::handle:vertical, QScrollBar::handle:horizontal { background: %7; "
             "border-radius: 4px; min-height: 32px; min-width: 32px; margin: 2px; }"
             "QScrollBar::handle:hover { background: %8; }"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
             "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
      .arg(rgba(c.onInverseSurface), rgba(c.inverseSurface), rgba(c.surfaceContainerHigh), rgba(c.onSurface),
           rgba(c.outlineVariant), rgba(withAlpha(c.onSurface, 0.10)), rgba(withAlpha(Qt::white, 0.22)),
           rgba(withAlpha(Qt::white, 0.38)));
}

void Theme::applyTo(QApplication& app) const {
  app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  app.setPalette(palette());
  app.setFont(font());
  app.setStyleSheet(styleSheet());
}

}  // namespace torvane
