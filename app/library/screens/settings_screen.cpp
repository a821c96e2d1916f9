/*
 * Shows the stored choices as rows of chips and writes each tap straight back to the preferences.
 * loadSettings reads the account details and the preferences into members, then retranslate has
 * buildSections make the rows from those members, so a new language simply means building the rows
 * again. A setter writes first and changes its member only after the write succeeded; until then
 * the member is the value to fall back to. Deleting the history runs as a detached coroutine with
 * its own database handle, so it can finish after the page is gone.
 */
#include "library/screens/settings_screen.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QDebug>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

#include "accounts/screens/choice_chip_row.h"
#include "accounts/screens/saved_playlists_screen.h"
#include "accounts/screens/settings_section_card.h"
#include "accounts/server_address.h"
#include "catalogue/catalogue_database.h"
#include "core/app_language.h"
#include "core/hex_color.h"
#include "core/preference_keys.h"
#include "core/screens/progress_spinner.h"
#include "core/widgets/artwork_image_cache.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/icons.h"
#include "core/widgets/navigator.h"
#include "core/widgets/page_frame.h"
#include "core/widgets/snack_bar_host.h"
#include "platform/async.h"
#include "platform/preferences_store.h"
#include "titles/screens/metadata_attribution.h"

namespace torvane {

namespace {

// The same red as the #FF5252 in the confirm button's style in runDeleteWatchHistory; change both
// together.
const QColor kDeleteRed(0xFF, 0x52, 0x52);

// Prefixes, not whole keys: clearSeriesProgressPrefs removes each preference whose key begins with
// one of them, for example series_progress_12. A new preference that must survive a deletion of
// the history may not start this way.
const char* const kSeriesProgressPrefixes[] = {"series_progress_", "series_duration_", "series_last_episode_",
                                               "series_last_season_"};

// Looks a value up under two spellings and takes the first that is present and not null, so
// {"Dark": null, "dark": "#101010"} gives the lower-case one. A value that is not an object gives
// nullopt. An empty string counts as present and ends the search.
std::optional<QString> textOf(const Json& map, const char* first, const char* second) {
  if (!map.is_object()) return std::nullopt;
  for (const char* key : {first, second}) {
    const auto it = map.find(key);
    if (it != map.end() && !it->is_null()) return jsonText(*it);
  }
  return std::nullopt;
}

// A pill with the icon and the label in `color` on a tint of it.
QPushButton* settingsActionButton(Icon icon, const QColor& color, int height) {
  auto* button = new QPushButton;
  button->setObjectName(QStringLiteral("SettingsActionButton"));
  button->setCursor(Qt::PointingHandCursor);
  button->setFixedHeight(height);
  button->setIcon(iconSet(icon, 18, color));
  button->setIconSize(QSize(18, 18));
  QColor tint = color;
  tint.setAlphaF(0.16);
  // HexArgb writes the alpha into the style text; the default form of name() would drop it and the
  // tint would become a solid fill. Half the height as radius gives round ends: a height of 44
  // gives 22.
  button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %2;"
                                       " border-radius: %3px; padding: 0 18px; font-weight: 700; }"
                                       "QPushButton:focus { border: 2px solid white; }")
                            .arg(tint.name(QColor::HexArgb), color.name(QColor::HexArgb))
                            .arg(height / 2));
  return button;
}

}  // namespace

// services.prefs is dereferenced in the initialiser list, so it must not be null.
SettingsScreen::SettingsScreen(AccountServices services, ScreenRoutes& routes, ArtworkImageCache& images,
                               QWidget* parent)
    : Screen(parent),
      services_(services),
      routes_(routes),
      images_(images),
      store_(services),
      database_(createScreenDatabase()),
      playerPreferences_(*services.prefs) {
  setObjectName(QStringLiteral("SettingsScreen"));
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(28, 24, 28, 0);
  page->setSpacing(18);

  header_ = new PageHeader(QStringLiteral("Settings"));
  header_->setObjectName(QStringLiteral("SettingsScreenHeader"));
  header_->title()->setStyleSheet(
      QStringLiteral("color: white; font-size: 30px; font-weight: 900; font-style: italic;"));
  aboutButton_ = new QPushButton;
  aboutButton_->setObjectName(QStringLiteral("SettingsAbout"));
  aboutButton_->setCursor(Qt::PointingHandCursor);
  aboutButton_->setStyleSheet(
      QStringLiteral("QPushButton { color: white; background: transparent; border: none;"
                     " font-size: 15px; padding: 6px 10px; }"
                     "QPushButton:hover, QPushButton:focus { background: rgba(255,255,255,0.1);"
                     " border-radius: 8px; }"));
  aboutButton_->setIcon(iconSet(Icon::info, 16, Qt::white));
  aboutButton_->setIconSize(QSize(16, 16));
  connect(aboutButton_, &QPushButton::clicked, this, &SettingsScreen::showAboutDialog);
  header_->addTrailing(aboutButton_);
  page->addWidget(header_);

  // accent_ still has its default value here; loadSettings colours the spinner again once the
  // account's details are read.
  body_ = new PageBody(36, accent_);
  scroll_ = makePageScrollArea(QStringLiteral("SettingsSections"));
  body_->addWidget(scroll_);
  page->addWidget(body_, 1);

  // Has to come last: it ends in retranslate, which uses header_, aboutButton_ and scroll_. The
  // load is synchronous, so the sections exist when the constructor returns.
  loadSettings();
}

// Closing is a coroutine and a destructor cannot wait for one, so the page's handle moves into a
// detached task. A deletion still in progress holds its own copy of the shared pointer.
SettingsScreen::~SettingsScreen() {
  startDetached(closeCatalogueDatabase(std::move(database_)), "settings database close");
}

// Only Arabic has its own word; the other languages show the English one.
QString SettingsScreen::aboutText(bool arabic) {
  return arabic ? QStringLiteral("حول التطبيق") : QStringLiteral("About");
}

// Gives the English name for the message in setLanguage: "de" becomes "German". A code that is not
// in the table gives "English", which is why "en" has no entry. A language added to the chips in
// buildSections needs an entry here too, or it would be announced as English.
QString SettingsScreen::languageDisplayName(const QString& code) {
  static const std::pair<const char*, const char*> names[] = {
      {"ar", "Arabic"},  {"de", "German"}, {"es", "Spanish"}, {"fr", "French"},
      {"it", "Italian"}, {"nl", "Dutch"},  {"tr", "Turkish"}};
  for (const auto& [key, name] : names) {
    if (code == QLatin1String(key)) return QString::fromLatin1(name);
  }
  return QStringLiteral("English");
}

// Three formats have a fixed label; another one is put in upper case behind a dot, so "mkv"
// becomes ".MKV".
QString SettingsScreen::streamFormatLabel(const QString& format) {
  if (format == QLatin1String("ts")) return QStringLiteral(".TS");
  if (format == QLatin1String("m3u8")) return QStringLiteral(".M3U8 (HLS)");
  if (format == QLatin1String("rtmp")) return QStringLiteral(".RTMP");
  return QLatin1Char('.') + format.toUpper();
}

void SettingsScreen::loadSettings() {
  const std::optional<AccountRecord> account = store_.loadCurrentAccount();
  const std::optional<UserInfoResponse> info = store_.loadUserInfo();
  // With no account, or with details that are not an object, this is an empty object: the lookups
  // below find nothing and need no checks of their own.
  const Json details = account && account->serverDetails && account->serverDetails->is_object()
                           ? *account->serverDetails
                           : Json::object();
  // "Colors" wins; "colors" is tried only when the first is missing or is not an object.
  Json colors = Json::object();
  if (auto it = details.find("Colors"); it != details.end() && it->is_object()) {
    colors = *it;
  } else if (auto lower = details.find("colors"); lower != details.end() && lower->is_object()) {
    colors = *lower;
  }
  const std::optional<quint32> dark = parseHexColor(textOf(colors, "Dark", "dark"));
  const std::optional<quint32> theme = parseHexColor(textOf(colors, "Theme", "theme"));
  const QString icon = textOf(details, "Icon", "icon").value_or(QString());
  // Empty when no user info is stored. The selected format and the list of offered formats are
  // both derived from this one list.
  const QStringList allowed = info ? info->userInfo.allowedOutputFormats : QStringList();

  // A colour that is missing or cannot be parsed leaves the member as it is. fromRgba also takes
  // the alpha from the top byte: 0xFF102030 is opaque, 0x80102030 about half transparent.
  if (dark) background_ = QColor::fromRgba(*dark);
  if (theme) accent_ = QColor::fromRgba(*theme);
  logoUrl_ = icon;
  language_ = services_.prefs->getString(PreferenceKeys::settingsLanguage).value_or(QStringLiteral("en"));
  autoRefresh_ =
      services_.prefs->getString(PreferenceKeys::settingsAutoRefresh).value_or(QStringLiteral("disabled"));
  playerType_ = playerPreferences_.readPlayerType();
  liveStreamType_ = playerPreferences_.readLiveStreamFormat(allowed);
  formats_ = allowedLiveStreamFormats(allowed);
  // Must be cleared before retranslate is called below, which builds the sections only when
  // loading is over. Otherwise the scroll area would be shown empty.
  loading_ = false;

  if (!logoUrl_.trimmed().isEmpty()) {
    // The callback reaches the page through a QPointer, which turns null when the page is
    // destroyed, so an image that arrives late touches nothing.
    QPointer<SettingsScreen> self(this);
    images_.load(logoUrl_, this, [self](const QImage& image) {
      if (!self) return;
      self->logo_ = image;
      self->update();
    });
  }
  body_->spinner()->setColor(accent_);
  retranslate();
  body_->setCurrentWidget(scroll_);
}

// Makes the whole column anew from the current members and swaps it into the scroll area. The card
// texts and the labels of the two buttons are still missing afterwards; retranslate sets them, so
// call that rather than this method alone.
void SettingsScreen::buildSections() {
  auto* sections = new QWidget;
  sections->setObjectName(QStringLiteral("SettingsSections"));
  auto* column = new QVBoxLayout(sections);
  column->setContentsMargins(0, 0, 0, 24);
  column->setSpacing(16);
  constexpr int kChipHeight = 36;

  // Each language is listed under its own name and is not translated, so a user can find it
  // whatever language the page is in. The second text is the code that gets stored.
  const QList<ChoiceOption> languages = {{QStringLiteral("English"), QStringLiteral("en")},
                                         {QStringLiteral("العربية"), QStringLiteral("ar")},
                                         {QStringLiteral("Deutsch"), QStringLiteral("de")},
                                         {QStringLiteral("Español"), QStringLiteral("es")},
                                         {QStringLiteral("Français"), QStringLiteral("fr")},
                                         {QStringLiteral("Italiano"), QStringLiteral("it")},
                                         {QStringLiteral("Nederlands"), QStringLiteral("nl")},
                                         {QStringLiteral("Türkçe"), QStringLiteral("tr")}};
  const Translations t = texts();
  languageRow_ = new ChoiceChipRow(languages, language_, accent_, kChipHeight,
                                   [this](const QString& v) { setLanguage(v); });
  // Only the labels are translated. The values are what is stored and what setAutoRefresh compares
  // with "disabled", so they must stay the same in each language.
  refreshRow_ =
      new ChoiceChipRow({{t.disabled(), QStringLiteral("disabled")},
                         {t.everyDay(), QStringLiteral("daily")},
                         {t.every3Days(), QStringLiteral("3_days")},
                         {t.everyWeek(), QStringLiteral("weekly")}},
                        autoRefresh_, accent_, kChipHeight, [this](const QString& v) { setAutoRefresh(v); });
  playerRow_ =
      new ChoiceChipRow({{t.autoText(), QStringLiteral("auto")},
                         {t.builtin(), QStringLiteral("builtin")},
                         {t.vlc(), QStringLiteral("vlc")},
                         {t.nativePlayer(), QStringLiteral("native")}},
                        playerType_, accent_, kChipHeight, [this](const QString& v) { setPlayerType(v); });
  QList<ChoiceOption> formatOptions;
  // The chip shows the label, such as .TS, while its value stays the raw format name, ts.
  for (const QString& format : formats_) formatOptions.append({streamFormatLabel(format), format});
  formatRow_ = new ChoiceChipRow(formatOptions, liveStreamType_, accent_, kChipHeight,
                                 [this](const QString& v) { setLiveStreamType(v); });
  deleteButton_ = settingsActionButton(Icon::bin, kDeleteRed, 44);
  connect(deleteButton_, &QPushButton::clicked, this, &SettingsScreen::deleteWatchHistory);
  playlistButton_ = settingsActionButton(Icon::swap, accent_, 44);
  connect(playlistButton_, &QPushButton::clicked, this, &SettingsScreen::openSavedPlaylists);

  // The order here becomes the order of cards_, and retranslate gives the cards their texts by
  // index. Moving or adding an entry means changing the indexes there too.
  const std::pair<Icon, QWidget*> parts[] = {{Icon::language, languageRow_}, {Icon::sync, refreshRow_},
                                             {Icon::playCircle, playerRow_},   {Icon::liveTv, formatRow_},
                                             {Icon::history, deleteButton_},   {Icon::list, playlistButton_}};
  cards_.clear();
  for (const auto& [icon, control] : parts) {
    QWidget* holder = control;
    // A button is wrapped in a row with a stretch behind it, so that it keeps its natural width
    // and does not fill the card. Chip rows go into the card directly.
    if (qobject_cast<QPushButton*>(control)) {
      holder = new QWidget;
      auto* line = new QHBoxLayout(holder);
      line->setContentsMargins(0, 0, 0, 0);
      line->addWidget(control);
      line->addStretch(1);
    }
    const QColor color = control == deleteButton_ ? kDeleteRed : accent_;
    auto* card = new SettingsSectionCard(icon, color, holder);
    cards_.append(card);
    column->addWidget(card);
  }
  column->addStretch(1);
  // The old sections may be running the chip tap that changed the language.
  if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
  // setWidget takes ownership of the new sections. It would delete a previous widget at once,
  // which is why the old one is taken out first and left to deleteLater.
  scroll_->setWidget(sections);
}

// The header can be translated at any time, the cards only once loading is over: before that
// cards_ is empty and the indexes below would be out of range. After the rebuild, pointers to the
// earlier rows and buttons are stale.
void SettingsScreen::retranslate() {
  const Translations t = texts();
  header_->title()->setText(t.settings());
  aboutButton_->setText(aboutText(isArabic()));
  if (!loading_) {
    // The chip labels come from the table too: the sections are made again in the new language.
    buildSections();
    cards_[0]->setTexts(t.language(), QString());
    cards_[1]->setTexts(t.autoRefreshReminder(), t.chooseRefreshTime());
    cards_[2]->setTexts(t.player(), t.choosePlayerEngine());
    cards_[3]->setTexts(t.liveStreamFormat(), t.chooseLiveStreamFormat());
    cards_[4]->setTexts(t.watchHistory(), t.deleteWatchHistorySubtitle());
    cards_[5]->setTexts(t.playlist(), t.changePlaylistSubtitle());
    deleteButton_->setText(t.deleteWatchHistory());
    playlistButton_->setText(t.changePlaylist());
  }
}

// The backdrop comes first because the logo is drawn over it. Until the image has been loaded,
// logo_ is a null image and is passed on as such.
void SettingsScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintPageBackdrop(p, rect(), background_, {{0, Qt::transparent}, {1, QColor(0, 0, 0, 150)}});
  paintPageLogo(p, rect(), logo_, size() * 0.5, 0.08);
}

// Without a SnackBarHost for this page the message is dropped silently, so no step may depend on
// the user having seen it.
void SettingsScreen::showMessage(const QString& text) {
  if (SnackBarHost* host = SnackBarHost::of(this)) {
    host->hideCurrent();
    host->show(text, SnackBarBehavior::replaceCurrent);
  }
}

// The setters pass the member they have not changed yet, which still holds the last value known to
// be in use.
void SettingsScreen::keepUnsavedChoice(ChoiceChipRow* row, const QString& stored) {
  row->setSelected(stored);
  showMessage(texts().settingNotSaved());
}

void SettingsScreen::setLanguage(const QString& code) {
  QPointer<SettingsScreen> self(this);
  if (!PreferencesStore::logWriteFailure(services_.prefs->setString(PreferenceKeys::settingsLanguage, code),
                                         "settings_language")) {
    keepUnsavedChoice(languageRow_, language_);
    return;
  }
  // The language change can lead to retranslate and so to new sections, built while language_
  // still holds the old code. That is why the selection is set below through languageRow_, which
  // then points to the new row. The page may also be gone after the call, so self is checked
  // before a member is touched.
  appLanguage().set(code);
  if (!self) return;
  language_ = code;
  languageRow_->setSelected(code);
  showMessage(QStringLiteral("Language changed to ") + languageDisplayName(code));
}

// The choice and the time of the last prompt go into one batch, so a single result covers both.
// Choosing an interval stores the present moment as the last prompt, and choosing it again moves
// that moment forward; "disabled" removes it.
void SettingsScreen::setAutoRefresh(const QString& value) {
  PreferencesStore::Batch batch;
  batch.set(PreferenceKeys::settingsAutoRefresh, value);
  if (value == QLatin1String("disabled")) {
    batch.remove(PreferenceKeys::settingsLastRefreshPromptAt);
  } else {
    batch.set(PreferenceKeys::settingsLastRefreshPromptAt, QDateTime::currentMSecsSinceEpoch());
  }
  if (!PreferencesStore::logWriteFailure(services_.prefs->commit(batch), "settings_auto_refresh")) {
    keepUnsavedChoice(refreshRow_, autoRefresh_);
    return;
  }
  autoRefresh_ = value;
  refreshRow_->setSelected(value);
}

// playerType_ changes only after the save succeeded, so on failure it is still the value the row
// has to return to.
void SettingsScreen::setPlayerType(const QString& value) {
  if (!playerPreferences_.savePlayerType(value)) {
    keepUnsavedChoice(playerRow_, playerType_);
    return;
  }
  playerType_ = value;
  playerRow_->setSelected(value);
}

// Chips pass the raw name from formats_, such as "ts", not the label. The order is the same as in
// setPlayerType: save, then member, then row.
void SettingsScreen::setLiveStreamType(const QString& value) {
  if (!playerPreferences_.saveLiveStreamType(value)) {
    keepUnsavedChoice(formatRow_, liveStreamType_);
    return;
  }
  liveStreamType_ = value;
  formatRow_->setSelected(value);
}

// Returns at once, before the user has answered the question; nothing has been deleted at that
// point.
void SettingsScreen::deleteWatchHistory() {
  startDetached(runDeleteWatchHistory(), "delete watch history");
}

// Asks first, then clears the database, then the progress preferences. The page can be closed
// during each co_await, so members are used afterwards only when self is still set.
QCoro::Task<> SettingsScreen::runDeleteWatchHistory() {
  QPointer<SettingsScreen> self(this);
  const Translations t = texts();
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("DeleteHistoryDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(t.deleteWatchHistoryQuestion());
  dialog->setStyleSheet(QStringLiteral("QDialog { background: #171717; } QLabel { color: white; }"));
  auto* layout = new QVBoxLayout(dialog);
  auto* heading = new QLabel(t.deleteWatchHistoryQuestion());
  heading->setObjectName(QStringLiteral("DialogTitle"));
  heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
  auto* message = new QLabel(t.deleteWatchHistoryMessage());
  message->setWordWrap(true);
  layout->addWidget(heading);
  layout->addWidget(message);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(t.cancel());
  cancel->setObjectName(QStringLiteral("DeleteHistoryCancel"));
  auto* confirm = new QPushButton(t.deleteText());
  confirm->setObjectName(QStringLiteral("DeleteHistoryConfirm"));
  confirm->setStyleSheet(
      QStringLiteral("QPushButton { background: #FF5252; color: white; border: none;"
                     " border-radius: 8px; padding: 8px 16px; font-weight: 700; }"));
  // The two buttons end the dialog with the result that is tested below; only Accepted leads on to
  // the deletion.
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
  buttons->addWidget(cancel);
  buttons->addWidget(confirm);
  layout->addLayout(buttons);

  QCoro::Task<DialogOutcome> question = openDialog(dialog);
  const DialogOutcome outcome = co_await question;
  // self is tested first because the next lines read members. Cancelling or dismissing the dialog
  // ends here with nothing deleted.
  if (!self || outcome.dismissed || outcome.result != QDialog::Accepted) co_return;
  // The handle and the store are held by this frame: the whole deletion finishes even when the
  // page closes meanwhile; only the message needs the page.
  const std::shared_ptr<CatalogueDatabase> database = database_;
  // Taken before the next co_await, while the page is known to exist. It is only a reference, so
  // the store itself must live until the deletion is done.
  PreferencesStore& prefs = *services_.prefs;
  try {
    QCoro::Task<> clear = database->clearWatchHistory();
    co_await clear;
  } catch (...) {
    qWarning().noquote() << "Deleting the watch history failed:" << currentExceptionTypeName();
    // When the database could not be cleared, the series progress is left as it was and no message
    // appears.
    co_return;
  }
  // Runs before the check of self on purpose: it is static and needs only the store, so the second
  // half of the deletion does not depend on the page.
  clearSeriesProgressPrefs(prefs);
  if (!self) co_return;
  // The texts are fetched again because `t` dates from before the waits, and the language may have
  // changed since.
  showMessage(texts().watchHistoryDeleted());
}

// Gathers the matching keys in a batch and commits once after the loop, so the store is not
// changed while its keys are walked. One matching prefix is enough, hence the break. With no match
// nothing is written, and a failed write is logged but not reported to the caller.
void SettingsScreen::clearSeriesProgressPrefs(PreferencesStore& prefs) {
  PreferencesStore::Batch batch;
  for (const QString& key : prefs.keys()) {
    for (const char* prefix : kSeriesProgressPrefixes) {
      if (key.startsWith(QLatin1String(prefix))) {
        batch.remove(key);
        break;
      }
    }
  }
  if (!batch.isEmpty()) PreferencesStore::logWriteFailure(prefs.commit(batch), "series progress");
}

// The new screen is created only when there is a navigator to hand it to; otherwise the tap does
// nothing.
void SettingsScreen::openSavedPlaylists() {
  if (Navigator* navigator = Navigator::of(this)) {
    navigator->open(new SavedPlaylistsScreen(services_, routes_, images_));
  }
}

void SettingsScreen::showAboutDialog() {
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("AboutDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("Torvane"));
  dialog->setStyleSheet(QStringLiteral("QDialog { background: #171717; }"));
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(16);
  auto* heading = new QLabel(QStringLiteral("Torvane"));
  heading->setObjectName(QStringLiteral("DialogTitle"));
  heading->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: 700;"));
  layout->addWidget(heading);
  layout->addWidget(new MetadataAttribution);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  // Close has the reject role in QDialogButtonBox, so its click arrives as rejected and not as
  // accepted.
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // The dialog is a parameter and not a capture: parameters are copied into the coroutine frame,
  // while captures belong to the lambda object, which is destroyed at the end of this statement
  // although the coroutine is still waiting.
  startDetached(
      [](QDialog* d) -> QCoro::Task<> {
        QCoro::Task<DialogOutcome> shown = openDialog(d);
        (void)co_await shown;
      }(dialog),
      "about dialog");
}

}  // namespace torvane
