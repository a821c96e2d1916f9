/*
 * Lays out a back button, a title and a search field in one row and passes clicks and text changes
 * on as its own signals. The theme colour is stored and goes through restyle, which rebuilds the
 * field's style sheet; the window's width only decides how wide the field is.
 */
#include "library/widgets/replay_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/screens/round_back_button.h"
#include "core/widgets/icons.h"
#include "library/replay/replay_layout.h"

namespace torvane {

ReplayHeader::ReplayHeader(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ReplayHeader"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  back_ = makeRoundBackButton(QStringLiteral("ReplayBack"));
  connect(back_, &QPushButton::clicked, this, &ReplayHeader::backRequested);
  row->addWidget(back_);
  title_ = new QLabel;
  title_->setObjectName(QStringLiteral("ReplayTitle"));
  title_->setWordWrap(true);
  title_->setMaximumHeight(90);
  // Ignored drops the label's own width hint, so a long title takes the width left over and wraps.
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(title_, 1);
  search_ = new FramedLineEdit;
  search_->setObjectName(QStringLiteral("ReplaySearch"));
  search_->setFixedHeight(42);
  search_->addAction(iconSet(Icon::magnifier, 18, QColor(255, 255, 255, 180)), QLineEdit::LeadingPosition);
  // textChanged fires for text set by code too, not only for typing.
  connect(search_, &QLineEdit::textChanged, this, &ReplayHeader::searchChanged);
  row->addWidget(search_);
  // A starting width; search_ must exist before this call.
  setWindowWidth(1000);
  restyle();
}

void ReplayHeader::setTexts(const Translations& texts) {
  title_->setText(texts.replay());
  search_->setPlaceholderText(texts.searchChannels());
}

void ReplayHeader::setThemeColour(const QColor& colour) {
  theme_ = colour;
  restyle();
}

void ReplayHeader::setWindowWidth(int width) {
  search_->setFixedWidth(replaySearchFieldWidth(width));
}

void ReplayHeader::restyle() {
  title_->setStyleSheet(
      QStringLiteral("color: white; font-size: 30px; font-weight: 900; font-style: italic;"));
  search_->setFramedStyleSheet(
      QStringLiteral("QLineEdit { background: rgba(255,255,255,0.08); color: white; border: 1px solid"
                     " rgba(255,255,255,0.12); border-radius: 12px; padding: 0 8px; font-size: 14px; }"
                     " QLineEdit:focus { border: 1.5px solid %1; }")
          .arg(theme_.name()));
  // The style sheet colours the typed text only, so the fainter placeholder is set through the
  // palette.
  QPalette palette = search_->palette();
  palette.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 120));
  search_->setPalette(palette);
}

}  // namespace torvane
