/*
 * Builds a dark overlay whose panel scrolls through one title's metadata, and the chip that opens
 * it. A tap on the chip finds the enclosing page, creates a sheet on the heap and calls openOver,
 * which has to follow construction because the constructor sets no parent, geometry or animation
 * end points. From then on the sheet watches its host for resizes and places itself by the same
 * rule that the opening used. The close button, Escape and a press outside the panel meet in
 * close(), which also frees the sheet.
 */
#include "titles/screens/more_info_sheet.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <algorithm>

#include "core/widgets/icons.h"
#include "core/widgets/screen.h"
#include "titles/metadata_panel_texts.h"
#include "titles/screens/details_widgets.h"
#include "titles/screens/metadata_attribution.h"

namespace torvane {

namespace {

// A 16:9 box as wide as it may be and at most `maxHeight` high, the image centred in it.
class AspectBox : public QWidget {
 public:
  AspectBox(NetworkImage* image, int maxHeight) : image_(image), maxHeight_(maxHeight) {
    image->setParent(this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  bool hasHeightForWidth() const override { return true; }
  // The height follows the width until the cap: with a cap of 360, a width of 600 gives 337 and a
  // width of 924 gives 360 instead of 519.
  int heightForWidth(int width) const override { return std::min(width * 9 / 16, maxHeight_); }
  QSize sizeHint() const override { return {640, 360}; }

 protected:
  // The width is worked back from the height, so a capped box keeps the image at 16:9 instead of
  // stretching it. A box of 924 by 360 gets an image of 640 by 360 starting at x 142.
  void resizeEvent(QResizeEvent*) override {
    const int h = std::min(height(), heightForWidth(width()));
    const int w = std::min(width(), h * 16 / 9);
    image_->setGeometry((width() - w) / 2, 0, w, h);
  }

 private:
  NetworkImage* image_;
  int maxHeight_;
};

// The panel keeps the presses on it from reaching the sheet, where they would close it.
class SheetPanel : public QWidget {
 protected:
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
};

}  // namespace

MoreInfoSheet::MoreInfoSheet(const MetadataDetails& details, const MetadataLinks& links, bool arabic) {
  setObjectName(QStringLiteral("MoreInfoSheet"));
  // Closing frees the sheet, so it has to be created with new, and nobody may keep a pointer to it
  // past close().
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::StrongFocus);
  panel_ = new SheetPanel;
  panel_->setParent(this);
  panel_->setObjectName(QStringLiteral("MoreInfoPanel"));
  // Asks Qt to paint the style sheet's background on this plain widget. The id selector below
  // keeps that look off the panel's children.
  panel_->setAttribute(Qt::WA_StyledBackground);
  panel_->setStyleSheet(
      QStringLiteral("#MoreInfoPanel { background: rgba(18,18,18,0.97); border-radius: 16px; }"));
  auto* panelLayout = new QVBoxLayout(panel_);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea;
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  panelLayout->addWidget(scroll_);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(28, 28, 28, 28);
  column->setSpacing(0);
  auto* head = new QHBoxLayout;
  auto* title = new QLabel(details.title());
  title->setWordWrap(true);
  title->setStyleSheet(QStringLiteral("color: white; font-size: 26px; font-weight: bold;"));
  head->addWidget(title, 1);
  auto* close = new QPushButton;
  close->setObjectName(QStringLiteral("MoreInfoClose"));
  close->setIcon(iconSet(Icon::close, 22, Qt::white));
  close->setFlat(true);
  close->setCursor(Qt::PointingHandCursor);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  close_ = close;
  head->addWidget(close, 0, Qt::AlignTop);
  column->addLayout(head);
  // Without a backdrop neither the image nor its gap enters the column, and backdrop_ stays null.
  if (const auto url = details.backdropUrl()) {
    column->addSpacing(16);
    backdrop_ = new NetworkImage(links.services.images);
    backdrop_->setObjectName(QStringLiteral("MoreInfoBackdrop"));
    backdrop_->setRadius(12);
    backdrop_->setUrl(*url);
    column->addWidget(new AspectBox(backdrop_, kMaxBackdropHeight));
  }
  // Absent values are left out before joining, so no stray bullet appears: without a date, a
  // runtime of 95 follows the genres as "• 95 min".
  QStringList facts;
  if (!details.releaseDate().isEmpty()) facts << details.releaseDate();
  if (!details.genreNames().isEmpty()) facts << details.genreNames();
  if (const auto runtime = details.runtimeMinutes())
    facts << QString::number(*runtime) + QStringLiteral(" min");
  column->addSpacing(20);
  auto* factLine = new QLabel(facts.join(QStringLiteral(" • ")));
  factLine->setWordWrap(true);
  factLine->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.6); font-size: 14px;"));
  column->addWidget(factLine);
  column->addSpacing(16);
  auto* overview = new QLabel(details.overview());
  overview->setWordWrap(true);
  overview->setStyleSheet(QStringLiteral("color: white; font-size: 17px;"));
  column->addWidget(overview);
  info_ = new MetadataInfoPanel(details, links, QString(), QString(), arabic);
  column->addWidget(info_);
  column->addSpacing(24);
  column->addWidget(new MetadataAttribution);
  // Takes up the spare height when the content is shorter than the scroll area, which stretches
  // its widget to fit.
  column->addStretch(1);
  scroll_->setWidget(content);

  // Only the position is animated. The start and end values wait for openOver, where the host's
  // size is known.
  rise_ = new QPropertyAnimation(panel_, "pos", this);
  rise_->setDuration(kRiseMs);
  rise_->setEasingCurve(QEasingCurve::OutCubic);
}

// A host of 1280 by 800 gives a panel of 980 by 680 at (150, 120). The clamp keeps the width from
// going negative in a host narrower than 40.
QRect MoreInfoSheet::panelPlacement(const QSize& size) {
  const int width = std::clamp(size.width() - 40, 0, kMaxPanelWidth);
  const int height = int(size.height() * 0.85);
  return {(size.width() - width) / 2, size.height() - height, width, height};
}

void MoreInfoSheet::openOver(QWidget* host) {
  setParent(host);
  host->installEventFilter(this);
  setGeometry(host->rect());
  const QRect rest = panelPlacement(size());
  // The panel starts one panel height lower, just under the bottom edge: in an 800 high host it
  // travels from y 800 to y 120. The sheet's own geometry must be set first, since the placement
  // is computed from size().
  panel_->setGeometry(rest.translated(0, rest.height()));
  show();
  raise();
  setFocus(Qt::PopupFocusReason);
  rise_->setStartValue(panel_->pos());
  rise_->setEndValue(rest.topLeft());
  rise_->start();
}

// Jumps straight to the resting place. The animation is stopped first, or it would go on moving
// the panel towards the end point of the old size.
void MoreInfoSheet::place() {
  QWidget* host = parentWidget();
  if (!host) return;
  rise_->stop();
  setGeometry(host->rect());
  panel_->setGeometry(panelPlacement(size()));
}

void MoreInfoSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 138));
}

void MoreInfoSheet::mousePressEvent(QMouseEvent* event) {
  event->accept();
  close();  // a press on the panel never gets here: its children and the panel take it
}

void MoreInfoSheet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Only observes the host: the result comes from the base class, so the resize still reaches the
// host itself.
bool MoreInfoSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, event);
}

MoreInfoButton::MoreInfoButton(const MetadataDetails& details, bool compact, MetadataLinks links, bool arabic,
                               QWidget* parent)
    : ChipButton(panelText(arabic, "More information", "معلومات إضافية"),
                 iconSet(Icon::infoBold, 18, links.accent), compact, {}, parent) {
  setObjectName(QStringLiteral("MoreInfoButton"));
  setIconColor(links.accent);
  // The record and links are captured as copies, so the chip can open a sheet long after the
  // caller's objects are gone.
  setOnTap([this, details, links, arabic] {
    // Over the page, not this chip: the page may make its chips again while the sheet is open.
    QWidget* host = window();
    // The nearest enclosing Screen wins; without one the sheet covers the whole window.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
      if (qobject_cast<Screen*>(w)) {
        host = w;
        break;
      }
    }
    (new MoreInfoSheet(details, links, arabic))->openOver(host);
  });
}

}  // namespace torvane
