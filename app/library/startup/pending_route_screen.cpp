/*
 * Lays out a back button above a centred name, all within the constructor. The click handler is
 * the one piece of behaviour, and it leaves the actual navigation to the Navigator.
 */
#include "library/startup/pending_route_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/screens/round_back_button.h"
#include "core/widgets/navigator.h"

namespace torvane {

PendingRouteScreen::PendingRouteScreen(const QString& name, QWidget* parent) : Screen(parent) {
  setObjectName(QStringLiteral("PendingRouteScreen"));
  setStyleSheet(QStringLiteral("background: #0C0C0C; color: white;"));
  auto* layout = new QVBoxLayout(this);
  QPushButton* back = makeRoundBackButton(QStringLiteral("PendingRouteBack"), this);
  connect(back, &QPushButton::clicked, this, [this] {
    // The navigator is looked up at click time; when there is none, the click does nothing.
    if (Navigator* navigator = Navigator::of(this)) navigator->pop();
  });
  layout->addWidget(back, 0, Qt::AlignLeft);
  auto* label = new QLabel(name, this);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
  layout->addWidget(label, 1);
  retranslate();
}

}  // namespace torvane
