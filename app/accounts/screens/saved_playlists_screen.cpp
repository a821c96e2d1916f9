/*
 * Shows the saved playlists as a grid of cards and lets the user switch to one, view its details,
 * delete it or add another. loadSavedPlaylists() is the central step: it reads the store, picks
 * the selected entry and the colours, and rebuilds the grid, and it runs again after a deletion, a
 * successful switch or a return from the login screen. A tap starts a coroutine that waits for the
 * card menu and passes the choice on. switchingKey_ is the shared lock: while it is set, taps are
 * ignored and the matching card shows a spinner. Coroutines that touch the screen after a wait
 * first check that it still exists.
 */
#include "accounts/screens/saved_playlists_screen.h"

#include <QBoxLayout>
#include <QDebug>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

#include "accounts/backend/provider_details.h"
#include "accounts/provider_branding.h"
#include "accounts/screens/playlist_card.h"
#include "accounts/screens/playlist_dialogs.h"
#include "accounts/screens/saved_playlist_formatting.h"
#include "core/preference_keys.h"
#include "core/screens/progress_spinner.h"
#include "core/screens/screen_routes.h"
#include "core/translations/blocked_playlist_text.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/icons.h"
#include "core/widgets/navigator.h"
#include "core/widgets/page_frame.h"
#include "core/widgets/snack_bar_host.h"
#include "platform/async.h"
#include "platform/preferences_store.h"

namespace torvane {

namespace {
// Used when the chosen colour text is missing or cannot be parsed.
const QColor kDefaultTheme(0x6D, 0x0B, 0x07);
const QColor kDefaultDark(0x0C, 0x0C, 0x0C);
constexpr int kTileWidth = 360;
constexpr int kGap = 16;

// The single-account keys of older versions, dropped with the selected playlist.
const char* const kLegacyKeys[] = {"playlist_name", "username",    "password",    "portal_code",
                                   "stream_type",   "server_name", "server_icon", "theme_color",
                                   "dark_color",    "expire_date"};
}  // namespace

SavedPlaylistsScreen::SavedPlaylistsScreen(AccountServices services, ScreenRoutes& routes,
                                           ArtworkImageCache& images, QWidget* parent)
    : Screen(parent), services_(services), routes_(routes), images_(images), store_(services) {
  setObjectName(QStringLiteral("SavedPlaylistsScreen"));

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(28, 24, 28, 0);
  page->setSpacing(20);

  header_ = new PageHeader(QStringLiteral("SavedPlaylists"));
  header_->setObjectName(QStringLiteral("SavedPlaylistsHeader"));
  header_->title()->setStyleSheet(
      QStringLiteral("color: white; font-size: 28px; font-weight: 800; font-style: italic;"));
  addButton_ = new QPushButton;
  addButton_->setObjectName(QStringLiteral("SavedPlaylistsAdd"));
  addButton_->setCursor(Qt::PointingHandCursor);
  addButton_->setMinimumHeight(42);
  connect(addButton_, &QPushButton::clicked, this, &SavedPlaylistsScreen::addPlaylistFromSavedList);
  header_->addTrailing(addButton_);
  page->addWidget(header_);

  body_ = new PageBody(36, themeColor_);

  empty_ = new QWidget;
  empty_->setObjectName(QStringLiteral("SavedPlaylistsEmptyState"));
  auto* emptyLayout = new QVBoxLayout(empty_);
  emptyLayout->addStretch(1);
  emptyIcon_ = new QLabel;
  emptyIcon_->setObjectName(QStringLiteral("SavedPlaylistsEmptyIcon"));
  emptyTitle_ = new QLabel;
  emptyTitle_->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: 700;"));
  emptyText_ = new QLabel;
  emptyText_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.6); font-size: 14px;"));
  for (QLabel* label : {emptyIcon_, emptyTitle_, emptyText_})
    emptyLayout->addWidget(label, 0, Qt::AlignHCenter);
  emptyLayout->addStretch(1);
  body_->addWidget(empty_);

  scroll_ = makePageScrollArea(QStringLiteral("PlaylistGrid"));
  grid_ = new QWidget;
  grid_->setObjectName(QStringLiteral("PlaylistGrid"));
  gridLayout_ = new QGridLayout(grid_);
  gridLayout_->setContentsMargins(0, 8, 0, 24);
  gridLayout_->setSpacing(kGap);
  gridLayout_->setAlignment(Qt::AlignTop | Qt::AlignLeading);
  scroll_->setWidget(grid_);
  // Columns follow the viewport's own width: the page's resize comes before the layout gives the
  // viewport its size, so the first layout would count the columns of a stale width.
  scroll_->viewport()->installEventFilter(this);
  body_->addWidget(scroll_);
  page->addWidget(body_, 1);

  // These calls come last because they touch the widgets made above. Loading then applies the
  // colours again, this time from the stored data.
  applyColors();
  retranslate();
  loadSavedPlaylists();
}

void SavedPlaylistsScreen::retranslate() {
  const Translations t = texts();
  header_->title()->setText(t.changePlaylist());
  header_->subtitle()->setText(t.choosePlaylistToContinue());
  addButton_->setText(QStringLiteral("＋  ") + t.add());
  emptyTitle_->setText(t.noSavedPlaylists());
  emptyText_->setText(t.addPlaylistToStart());
  // Existing cards get the new badge text in place; cards built later take it from rebuildGrid().
  for (PlaylistCard* card : cards_) card->setCurrentLabel(t.current());
}

bool SavedPlaylistsScreen::showsEmptyState() const {
  return body_->currentWidget() == empty_;
}

void SavedPlaylistsScreen::applyColors() {
  // The button is filled with the theme colour, so its text turns black on a light one.
  const QString fore = PlaylistCard::isDark(themeColor_) ? QStringLiteral("white") : QStringLiteral("black");
  addButton_->setStyleSheet(
      QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                     " border-radius: 21px; padding: 0 20px; font-size: 15px; font-weight: 700; }"
                     "QPushButton:focus { border: 2px solid white; }")
          .arg(themeColor_.name(QColor::HexArgb), fore));
  body_->spinner()->setColor(themeColor_);
  emptyIcon_->setPixmap(iconPixmap(Icon::people, 96, themeColor_));
  // paintEvent() reads the theme and dark colours, so the backdrop has to be redrawn as well.
  update();
}

void SavedPlaylistsScreen::loadSavedPlaylists() {
  QList<SavedPlaylistEntry> entries;
  for (const QString& text : store_.readSavedPlaylistTexts()) {
    // Texts that cannot be read as an entry are skipped, and the rest of the list still shows.
    if (std::optional<SavedPlaylistEntry> entry = parseSavedPlaylistEntry(text, *services_.secrets)) {
      entries.append(*entry);
    }
  }
  const QString selectedKey = services_.prefs->getString(PreferenceKeys::selectedUserKey).value_or(QString());
  // Points into the local `entries`, so that list must not change while the pointer is in use. It
  // stays null when nothing is selected or the selected playlist is no longer saved.
  const SavedPlaylistEntry* selected = nullptr;
  for (const SavedPlaylistEntry& entry : entries) {
    if (savedPlaylistKey(entry) == selectedKey) {
      selected = &entry;
      break;
    }
  }
  const std::optional<AccountRecord> account = store_.loadCurrentAccount();
  // Starts as an empty object, so the branding step gets an object even without an account or
  // server details.
  Json details = Json::object();
  QString code;
  if (account) {
    if (account->serverDetails && account->serverDetails->is_object()) details = *account->serverDetails;
    code = account->providerCode.value_or(QString());
  }
  const Json branded = applyDirectUrlBranding(details, code);
  // The selected entry's own colour comes first, then the provider's. The provider's is consulted
  // just for an empty text: an entry colour that is present but malformed goes straight to the
  // default below.
  QString themeText = selected ? selected->themeColorHex : QString();
  if (themeText.isEmpty()) themeText = providerThemeColorHex(branded);
  QString darkText = selected ? selected->darkColorHex : QString();
  if (darkText.isEmpty()) darkText = providerDarkColorHex(branded);

  // The fields are set before the two calls at the end, which build the colours, the cards and the
  // visible page from them.
  entries_ = entries;
  selectedKey_ = selectedKey;
  themeColor_ = parseThemeColorHex(themeText).value_or(kDefaultTheme);
  darkColor_ = parseThemeColorHex(darkText).value_or(kDefaultDark);
  loading_ = false;
  applyColors();
  rebuildGrid();
}

// Throws all cards away and builds them anew, then shows the spinner, the empty state or the grid.
// A deleted widget leaves its layout by itself, so the grid needs no separate clearing here.
void SavedPlaylistsScreen::rebuildGrid() {
  for (PlaylistCard* card : cards_) delete card;
  cards_.clear();
  // Zero is never a real column count, so placeCards() cannot take its early return for the new
  // cards.
  columns_ = 0;
  if (loading_) {
    body_->showSpinner();
    return;
  }
  if (entries_.isEmpty()) {
    body_->setCurrentWidget(empty_);
    return;
  }
  const QString currentLabel = texts().current();
  for (const SavedPlaylistEntry& entry : entries_) {
    const QString key = savedPlaylistKey(entry);
    auto* card =
        new PlaylistCard(entry, !selectedKey_.isEmpty() && key == selectedKey_, themeColor_, images_);
    card->setCurrentLabel(currentLabel);
    // A rebuild in the middle of a switch would otherwise lose the spinner of the card being
    // checked.
    card->setBusy(!switchingKey_.isEmpty() && key == switchingKey_);
    connect(card, &PlaylistCard::clicked, this, [this, card] { onPlaylistCardTap(card->entry()); });
    cards_.append(card);
  }
  placeCards();
  body_->setCurrentWidget(scroll_);
}

// Gives the width divided by 376 (tile plus gap), rounded up, and at least 1. A width of 752 gives
// (752 + 375) / 376 = 2 columns and 753 gives 3; at 1000 there are 3, so tiles shrink below 360
// rather than leave a wide gap.
int SavedPlaylistsScreen::columnsForWidth(int width) {
  // A column for every started tile-and-gap (the toolkit's maximum-extent grid rule).
  return std::max(1, (std::max(1, width) + kGap + kTileWidth - 1) / (kTileWidth + kGap));
}

void SavedPlaylistsScreen::placeCards() {
  const int columns = columnsForWidth(scroll_->viewport()->width());
  // Most resizes keep the number of columns; the layout then stretches the cards without any being
  // moved.
  if (columns == columns_) return;
  columns_ = columns;
  // Every card is placed afresh: a card added again at a new cell would otherwise stay at its old one too.
  while (QLayoutItem* item = gridLayout_->takeAt(0)) delete item;
  // Fills row by row: with 3 columns the card at index 4 goes to row 1, column 1.
  for (int i = 0; i < cards_.size(); ++i) gridLayout_->addWidget(cards_[i], i / columns, i % columns);
  // The layout still counts columns it used before, so going from 4 to 3 must reset the stretch of
  // the fourth, or it would keep taking a share of the width.
  for (int c = 0; c < std::max(columns, gridLayout_->columnCount()); ++c)
    gridLayout_->setColumnStretch(c, c < columns ? 1 : 0);
}

bool SavedPlaylistsScreen::eventFilter(QObject* watched, QEvent* event) {
  // Only watches the resize and lets the event go on to its normal handling.
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize && !cards_.isEmpty()) placeCards();
  return Screen::eventFilter(watched, event);
}

void SavedPlaylistsScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QColor top = themeColor_;
  top.setAlphaF(0.18);
  QColor middle = darkColor_;
  middle.setAlphaF(0.78);
  paintPageBackdrop(p, rect(), darkColor_, {{0, top}, {0.38, middle}, {1, darkColor_}});
}

// The entry belongs to the card, which a reload may delete while the menu is open; runCardMenu()
// takes it by value and so works on its own copy.
void SavedPlaylistsScreen::onPlaylistCardTap(const SavedPlaylistEntry& entry) {
  if (!switchingKey_.isEmpty()) return;
  startDetached(runCardMenu(entry), "saved playlist menu");
}

QCoro::Task<> SavedPlaylistsScreen::runCardMenu(SavedPlaylistEntry entry) {
  // Becomes null if the screen is destroyed while the dialog is open, and must be checked after
  // the wait before any member is used.
  QPointer<SavedPlaylistsScreen> self(this);
  QCoro::Task<DialogOutcome> menu = openDialog(buildPlaylistActionsDialog(entry, themeColor_, this));
  const DialogOutcome outcome = co_await menu;
  if (!self || outcome.dismissed || outcome.result <= 0) co_return;
  // Undoes the shift made by the actions dialog: a result of 3 becomes 2, which is delete_.
  switch (UserAction(outcome.result - 1)) {
    case UserAction::delete_: {
      QCoro::Task<> remove = runDelete(entry);
      co_await remove;
      break;
    }
    case UserAction::details: {
      QCoro::Task<> details = runDetails(entry);
      co_await details;
      break;
    }
    case UserAction::login:
      // Starts the switch as a task of its own, so the menu's coroutine ends here without waiting
      // for the check.
      switchToSavedPlaylist(entry);
      break;
  }
}

QCoro::Task<> SavedPlaylistsScreen::runDetails(SavedPlaylistEntry entry) {
  // Nothing follows the wait, so neither the result nor the screen's survival matters.
  QCoro::Task<DialogOutcome> details = openDialog(buildPlaylistDetailsDialog(entry, themeColor_, this));
  (void)co_await details;
}

QCoro::Task<> SavedPlaylistsScreen::runDelete(SavedPlaylistEntry entry) {
  QPointer<SavedPlaylistsScreen> self(this);
  QCoro::Task<DialogOutcome> question = openDialog(buildDeletePlaylistDialog(entry, this));
  const DialogOutcome outcome = co_await question;
  if (!self || outcome.dismissed || outcome.result != QDialog::Accepted) co_return;
  const bool removed = removeEntriesWithKey(savedPlaylistKey(entry));
  // Reloads whether or not the deletion worked, so the grid shows what is really stored; the
  // failure message comes after that.
  loadSavedPlaylists();
  if (!removed) showPageMessage(texts().playlistDeleteFailed());
}

// Rewrites the whole list without the entries that have this key, so duplicates go together. Texts
// that cannot be read are left out of the new list too. Returns false when an entry cannot be
// written back as text or the commit fails.
bool SavedPlaylistsScreen::removeEntriesWithKey(const QString& key) {
  // The list and, for the selected entry, the selection go as one write: a failure changes neither.
  PreferencesStore::Batch batch;
  try {
    QStringList kept;
    for (const QString& text : store_.readSavedPlaylistTexts()) {
      const std::optional<SavedPlaylistEntry> entry = parseSavedPlaylistEntry(text, *services_.secrets);
      // The stored texts are compared by key rather than by position, so a list that has changed
      // since the last load is still handled correctly.
      if (!entry || savedPlaylistKey(*entry) == key) continue;
      kept.append(entry->toJsonText(*services_.secrets));  // throws when a password cannot be protected
    }
    batch.set(PreferenceKeys::savedPlaylistUsers, kept);
  } catch (...) {
    qWarning().noquote() << "Deleting the saved playlist failed:" << currentExceptionTypeName();
    return false;
  }
  // Deleting another playlist leaves the selection and its related keys alone.
  if (key == selectedKey_) {
    batch.remove(PreferenceKeys::selectedUserKey).remove(PreferenceKeys::activeHost);
    for (const char* legacy : kLegacyKeys) batch.remove(QString::fromLatin1(legacy));
  }
  return PreferencesStore::logWriteFailure(services_.prefs->commit(batch), "saved playlist deletion");
}

std::shared_ptr<AccountAuthClient> SavedPlaylistsScreen::authClient() {
  // Made on first use and then shared by later checks from this screen.
  if (!authClient_) authClient_ = std::make_shared<AccountAuthClient>();
  return authClient_;
}

void SavedPlaylistsScreen::switchToSavedPlaylist(const SavedPlaylistEntry& entry) {
  if (!switchingKey_.isEmpty()) return;
  // Set before the task starts, so a second request is turned away from this moment on;
  // runSwitch() clears it.
  switchingKey_ = savedPlaylistKey(entry);
  for (PlaylistCard* card : cards_) card->setBusy(savedPlaylistKey(card->entry()) == switchingKey_);
  startDetached(runSwitch(entry), "saved playlist switch");
}

// Waits for the access check, releases the lock, and then either reports the failure or reloads
// and opens the catalogue loading screen.
QCoro::Task<> SavedPlaylistsScreen::runSwitch(SavedPlaylistEntry entry) {
  QPointer<SavedPlaylistsScreen> self(this);
  QCoro::Task<SavedAccess> check = validateSavedPlaylist(entry);
  const SavedAccess access = co_await check;
  if (!self) co_return;
  // Released before the outcome is looked at, so the cards can be tapped again after a failure as
  // well.
  switchingKey_.clear();
  for (PlaylistCard* card : cards_) card->setBusy(false);
  if (access != SavedAccess::allowed) {
    showSwitchFailure(access);
    co_return;
  }
  loadSavedPlaylists();
  // Comes last because clearing the navigator's stack may take this screen with it.
  if (Navigator* navigator = Navigator::of(this)) navigator->pushAndClear(routes_.startupCatalogueLoading());
}

QCoro::Task<SavedAccess> SavedPlaylistsScreen::validateSavedPlaylist(SavedPlaylistEntry entry) {
  // A blank user name or password is refused here, without asking the checker.
  if (entry.username.trimmed().isEmpty() || entry.password.trimmed().isEmpty())
    co_return SavedAccess::invalid;
  try {
    // Kept in this frame: the check may outlive the screen, the services outlive both.
    AccountAccessChecker checker(services_, authClient());
    // Rebuilds an account from the saved entry: the portal code serves as the provider code and
    // the active host as the address.
    AccountRecord record;
    record.name = entry.playlistName;
    record.userName = entry.username;
    record.password = entry.password;
    record.serverName = entry.serverName;
    record.serverDetails = entry.serverDetails;
    record.dnsUrl = entry.activeHost;
    record.selected = false;
    record.providerCode = entry.portalCode;
    // An entry without a stream type is checked as "m3u_plus".
    record.streamType = entry.streamType.isEmpty() ? QStringLiteral("m3u_plus") : entry.streamType;
    record.expiration = QString();
    QCoro::Task<SavedAccess> check = checker.checkAccountAccess(record, {});
    const SavedAccess access = co_await check;
    co_return access;
  } catch (...) {
    // Any exception counts as invalid, so runSwitch() always gets an answer and can release its
    // lock. Just the type of the exception is logged.
    qInfo().noquote() << "Saved user login error: " + QString::fromLatin1(currentExceptionTypeName());
    co_return SavedAccess::invalid;
  }
}

// Blocked accounts and an unreachable service get texts of their own; anything else falls to the
// general login error. runSwitch() calls this just for outcomes other than allowed.
void SavedPlaylistsScreen::showSwitchFailure(SavedAccess access) {
  QString message;
  switch (access) {
    case SavedAccess::blocked:
      message = blockedPlaylistText(texts().languageCode());
      break;
    case SavedAccess::backendUnavailable:
      message = isArabic()
                    ? QStringLiteral("تعذّر التحقق من الحساب لأن خدمة تسجيل الدخول غير متاحة. أعد المحاولة.")
                    : QStringLiteral("The sign-in service is unavailable. Try switching again shortly.");
      break;
    default:
      message = texts().errorLogin();
      break;
  }
  showPageMessage(message);
}

void SavedPlaylistsScreen::showPageMessage(const QString& text) {
  // Without a host above this screen the message is dropped silently.
  if (SnackBarHost* host = SnackBarHost::of(this)) {
    host->hideCurrent();
    host->show(text, SnackBarBehavior::replaceCurrent, SnackBarHost::kDurationMs, SnackBarStyle::edgeBar);
  }
}

void SavedPlaylistsScreen::addPlaylistFromSavedList() {
  startDetached(runAdd(), "add playlist");
}

QCoro::Task<> SavedPlaylistsScreen::runAdd() {
  QPointer<SavedPlaylistsScreen> self(this);
  Navigator* navigator = Navigator::of(this);
  if (!navigator) co_return;
  // The wait lasts until the login screen hands back its result. That result is ignored, and the
  // list is read again even if the user added nothing.
  QCoro::Task<QVariant> login = navigator->push(routes_.loginScreen());
  (void)co_await login;
  // A successful sign-in may replace the stack of screens, and this one with it.
  if (!self) co_return;
  loadSavedPlaylists();
}

}  // namespace torvane
