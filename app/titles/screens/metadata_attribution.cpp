/*
 * Stacks a logo read from the program's resources over a fixed notice text.
 */
#include "titles/screens/metadata_attribution.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPixmap>

#include "core/widgets/theme.h"

namespace torvane {

MetadataAttribution::MetadataAttribution(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MetadataAttribution"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  logo_ = new QLabel;
  logo_->setObjectName(QStringLiteral("MetadataAttributionLogo"));
  // The size is fixed before the image is read, so the column keeps the same space if the resource
  // cannot be loaded.
  logo_->setFixedSize(100, 28);
  logo_->setAlignment(Qt::AlignCenter);
  const QPixmap image(QStringLiteral(":/assets/images/tmdb_logo.png"));
  if (!image.isNull()) {
    // Scaling is done in device pixels to stay sharp: at a ratio of 2 the image is fitted into 200
    // x 56, and the ratio set on the pixmap brings it back to 100 x 28.
    const double ratio = devicePixelRatioF();
    QPixmap fitted = image.scaled(QSize(100, 28) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(ratio);
    logo_->setPixmap(fitted);
  }
  column->addWidget(logo_, 0, Qt::AlignLeading);
  notice_ = new QLabel(QString::fromUtf8(kNotice));
  notice_->setObjectName(QStringLiteral("MetadataAttributionNotice"));
  notice_->setWordWrap(true);
  setTextLook(notice_, withAlpha(Qt::white, 0.54), 12);
  column->addWidget(notice_, 0, Qt::AlignLeading);
}

}  // namespace torvane
