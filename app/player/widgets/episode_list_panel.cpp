/*
 * Shows a series as a strip of season buttons above a scrolling list of the shown season's
 * episodes. The owner pushes the whole state in through setContent(), which rebuilds both lists
 * when something differs. Clicks go back out through the two callbacks and change nothing here:
 * the highlight moves only when the owner calls setContent() again. The buttons take their
 * highlight at construction, so a new state means new buttons.
 */
#include "player/widgets/episode_list_panel.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/translations.h"
#include "core/widgets/icons.h"
#include "core/widgets/scroll_rail.h"
#include "player/episode_playlist.h"

namespace torvane {

namespace {

// Pill-shaped season button, white with black text when its season is shown. It has no Q_OBJECT,
// so connections use the clicked signal of QAbstractButton.
class SeasonChip : public QAbstractButton {
 public:
  SeasonChip(const QString& key, bool shown, QWidget* parent) : QAbstractButton(parent), shown_(shown) {
    setText(QStringLiteral("S") + key);
    QFont f = font();
    f.setPixelSize(14);
    f.setBold(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(42);
    // Leaves 18 px on each side of the label: a text 30 px wide gives a minimum width of 66.
    setMinimumWidth(QFontMetrics(f).horizontalAdvance(text()) + 36);
  }
  bool isShownSeason() const { return shown_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(shown_ ? QColor(Qt::white) : QColor(255, 255, 255, 31));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(shown_ ? Qt::black : Qt::white);
    p.drawText(rect(), Qt::AlignCenter, text());
  }

 private:
  bool shown_;
};

// Episode button with an icon and one line of title; the current episode gets the play icon, a
// heavier font and a brighter box.
class EpisodeRow : public QAbstractButton {
 public:
  EpisodeRow(const QString& title, bool current, QWidget* parent)
      : QAbstractButton(parent), current_(current) {
    setText(title);
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(current ? QFont::Black : QFont::Bold);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(48);
  }
  bool isCurrent() const { return current_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1 px outline on whole pixels and keeps it inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(255, 255, 255, current_ ? 61 : 20), 1));
    p.setBrush(QColor(255, 255, 255, current_ ? 46 : 20));
    p.drawRoundedRect(r, 12, 12);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int iconX = rtl ? width() - 12 - 20 : 12;
    p.drawPixmap(iconX, (height() - 20) / 2,
                 iconPixmap(current_ ? Icon::vodPlay : Icon::tv, 20,
                            current_ ? QColor(Qt::white) : QColor(255, 255, 255, 138)));
    p.setPen(current_ ? QColor(Qt::white) : QColor(255, 255, 255, 179));
    // The 12 px margins, 20 px icon and 10 px gap take 54 px. In a row 320 px wide the title gets
    // 266: from x 42 to 308 left to right, or from 12 to 278 right to left with the icon at 288.
    // Keep these sums in step with iconX.
    const QRect textRect = rtl ? QRect(12, 0, width() - 12 - 20 - 10 - 12, height())
                               : QRect(12 + 20 + 10, 0, width() - 12 - 20 - 10 - 12, height());
    p.drawText(textRect, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft),
               fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
  }

 private:
  bool current_;
};

}  // namespace

EpisodeListPanel::EpisodeListPanel(std::function<void(QString)> onSeason,
                                   std::function<void(EpisodePlaylistEntry)> onEpisode, QWidget* parent)
    : QFrame(parent), onSeason_(std::move(onSeason)), onEpisode_(std::move(onEpisode)) {
  setObjectName(QStringLiteral("episodeListPanel"));
  // The rules are tied to the object name, so the border and dark fill stay on the panel itself
  // and are not picked up by the title, which is a QFrame too. The scroll areas and their content
  // widgets are made transparent to let that fill show through.
  setStyleSheet(
      QStringLiteral("#episodeListPanel{background:rgba(0,0,0,204);border:1px solid "
                     "rgba(255,255,255,36);border-radius:18px;}"
                     "#episodeListPanel QScrollArea, #episodeListPanel QScrollArea > QWidget > "
                     "QWidget{background:transparent;}"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(0);
  title_ = new QLabel(this);
  QFont f = title_->font();
  f.setPixelSize(18);
  f.setWeight(QFont::Black);
  title_->setFont(f);
  title_->setStyleSheet(QStringLiteral("color:white;background:transparent;"));
  column->addWidget(title_);
  column->addSpacing(10);

  auto* seasonScroll = new QScrollArea(this);
  seasonScroll->setFrameShape(QFrame::NoFrame);
  seasonScroll->setWidgetResizable(true);
  seasonScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Same height as the fixed height of a SeasonChip; change the two together.
  seasonScroll->setFixedHeight(42);
  seasonScroll->viewport()->setAutoFillBackground(false);
  auto* seasonStrip = new QWidget;
  seasonRow_ = new QHBoxLayout(seasonStrip);
  seasonRow_->setContentsMargins(0, 0, 0, 0);
  seasonRow_->setSpacing(8);
  seasonScroll->setWidget(seasonStrip);
  column->addWidget(new ScrollRail(seasonScroll, nullptr, nullptr, this));
  column->addSpacing(10);

  auto* episodeScroll = new QScrollArea(this);
  episodeScroll->setFrameShape(QFrame::NoFrame);
  episodeScroll->setWidgetResizable(true);
  episodeScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  episodeScroll->viewport()->setAutoFillBackground(false);
  auto* episodeList = new QWidget;
  episodeColumn_ = new QVBoxLayout(episodeList);
  episodeColumn_->setContentsMargins(0, 0, 0, 0);
  episodeColumn_->setSpacing(8);
  episodeScroll->setWidget(episodeList);
  column->addWidget(episodeScroll, 1);
  title_->setText(Translations::of(locale()).episodes());
}

void EpisodeListPanel::setContent(const EpisodePlaylist& playlist, const QString& shownSeason,
                                  const QString& currentEpisodeId) {
  // Skips the rebuild when nothing changed, which keeps the existing buttons. built_ lets the
  // first call through even if its arguments equal the members' initial values; without it the
  // lists would not get their stretches.
  if (built_ && playlist == playlist_ && shownSeason == shownSeason_ && currentEpisodeId == currentId_)
    return;
  playlist_ = playlist;
  shownSeason_ = shownSeason;
  currentId_ = currentEpisodeId;
  built_ = true;
  rebuild();
}

void EpisodeListPanel::rebuild() {
  // Deletion is deferred because a rebuild can start inside a click: a callback may call
  // setContent() while the clicked button and its captured values are still in use. Emptying the
  // layouts below deletes only their items, including the old stretch, and not the buttons
  // themselves.
  for (auto* chip : seasonChips_) chip->deleteLater();
  for (auto* row : episodeRows_) row->deleteLater();
  seasonChips_.clear();
  episodeRows_.clear();
  while (seasonRow_->count() > 0) delete seasonRow_->takeAt(0);
  while (episodeColumn_->count() > 0) delete episodeColumn_->takeAt(0);
  QWidget* strip = seasonRow_->parentWidget();
  for (const QString& key : seasonKeysInOrder(playlist_)) {
    auto* chip = new SeasonChip(key, key == shownSeason_, strip);
    // The key is captured by value, as the loop variable is gone by the time of a click.
    connect(chip, &QAbstractButton::clicked, this, [this, key] {
      if (onSeason_) onSeason_(key);
    });
    seasonRow_->addWidget(chip);
    seasonChips_ << chip;
  }
  // Takes up the spare width so that a few chips stay together at the start of the strip.
  seasonRow_->addStretch(1);
  QWidget* list = episodeColumn_->parentWidget();
  // Only the shown season is listed, so the current episode is highlighted only while its own
  // season is shown.
  for (const EpisodePlaylistEntry& entry : seasonEntries(playlist_, shownSeason_)) {
    auto* row = new EpisodeRow(entry.title, entry.id == currentId_, list);
    // The handler holds its own copy of the entry, which stays valid when playlist_ is replaced.
    connect(row, &QAbstractButton::clicked, this, [this, entry] {
      if (onEpisode_) onEpisode_(entry);
    });
    episodeColumn_->addWidget(row);
    episodeRows_ << row;
  }
  // Keeps a short list at the top instead of spreading its rows over the height.
  episodeColumn_->addStretch(1);
}

void EpisodeListPanel::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  // Only the title depends on the locale; the chips and rows show text from the playlist and need
  // no rebuild.
  if (event->type() == QEvent::LocaleChange) title_->setText(Translations::of(locale()).episodes());
}

}  // namespace torvane
