/*
 * Builds a vertically centred column of picture, title and line, and fills it through one call.
 * The constructor fixes the icon and the styles; the labels stay empty until the content is set.
 * Setting it again replaces all three parts, so a new accent needs the texts passed along with it.
 */
#include "library/widgets/search_message_view.h"

#include <QLabel>
#include <QVBoxLayout>

namespace torvane {

SearchMessageView::SearchMessageView(Icon icon, QWidget* parent) : QWidget(parent), icon_(icon) {
  auto* layout = new QVBoxLayout(this);
  // This stretch and the equal one at the end share the spare height, which keeps the block in the
  // middle.
  layout->addStretch(1);
  picture_ = new QLabel;
  picture_->setAlignment(Qt::AlignCenter);
  layout->addWidget(picture_);
  layout->addSpacing(12);
  title_ = new QLabel;
  title_->setObjectName(QStringLiteral("SearchMessageTitle"));
  title_->setAlignment(Qt::AlignCenter);
  title_->setWordWrap(true);
  title_->setStyleSheet(QStringLiteral("color: white; font-size: 24px; font-weight: 900;"));
  layout->addWidget(title_);
  line_ = new QLabel;
  line_->setObjectName(QStringLiteral("SearchMessageLine"));
  line_->setAlignment(Qt::AlignCenter);
  line_->setWordWrap(true);
  line_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.72); font-size: 14px;"));
  layout->addWidget(line_);
  layout->addStretch(1);
}

void SearchMessageView::setContent(const QColor& accent, const QString& title, const QString& text) {
  // The accent is baked into the pixmap, so a colour change means making it again.
  picture_->setPixmap(iconPixmap(icon_, 84, accent));
  title_->setText(title);
  line_->setText(text);
}

QString SearchMessageView::titleText() const {
  return title_->text();
}

QString SearchMessageView::lineText() const {
  return line_->text();
}

}  // namespace torvane
