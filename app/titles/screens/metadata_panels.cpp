/*
 * Builds the widgets that present one title's metadata (logo or text heading, genre chips, facts,
 * cast strip, photo strip) and opens the screens they lead to. Constructors read the details once
 * and lay out only what has data. Tap handlers keep copies of the links and of the tapped entry,
 * then call one of the open functions. Those create a screen or dialog and return at once, leaving
 * a detached coroutine to wait on it. The client and image cache travel as raw pointers, so both
 * must outlive these widgets.
 */
#include "titles/screens/metadata_panels.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "core/widgets/dialogs.h"
#include "core/widgets/highlight_panel.h"
#include "core/widgets/icons.h"
#include "core/widgets/navigator.h"
#include "core/widgets/scroll_rail.h"
#include "core/widgets/theme.h"
#include "platform/async.h"
#include "titles/metadata_client.h"
#include "titles/metadata_image_url.h"
#include "titles/metadata_panel_texts.h"
#include "titles/screens/details_widgets.h"
#include "titles/screens/flow_layout.h"
#include "titles/screens/image_gallery.h"
#include "titles/screens/metadata_attribution.h"
#include "titles/screens/metadata_browse_screen.h"

namespace torvane {

namespace {

// Takes ownership of the screen: it goes to the navigator found from the widget, or is deleted
// when the widget is gone or has no navigator, so nothing opens and nothing leaks. Parameters are
// by value because the coroutine outlives the call that started it.
QCoro::Task<> pushAndWait(QPointer<QWidget> from, QWidget* screen) {
  Navigator* navigator = from ? Navigator::of(from) : nullptr;
  if (!navigator) {
    delete screen;
    co_return;
  }
  QCoro::Task<QVariant> pushed = navigator->push(screen);
  co_await pushed;
}

// Captures by value, since the painter runs long after this returns. The icon is centred by
// stepping back half its extent: in a 112x146 rect at the origin the centre is (55, 72), so a 44
// px icon starts at (33, 50).
NetworkImage::Placeholder iconPlaceholder(Icon icon, int extent, QColor color) {
  return [icon, extent, color](QPainter& p, const QRect& rect) {
    p.drawPixmap(QRect(rect.center() - QPoint(extent / 2, extent / 2), QSize(extent, extent)),
                 iconPixmap(icon, extent, color));
  };
}

QLabel* stripTitle(const QString& text) {
  auto* label = new QLabel(text);
  setTextLook(label, Qt::white, 18, QFont::Bold);
  return label;
}

// A horizontal strip of fixed-size cards in a scroll area the rail drives.
QScrollArea* cardStrip(const QList<QWidget*>& cards, int height, int spacing) {
  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setFixedHeight(height);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->viewport()->setAutoFillBackground(false);
  auto* row = new QWidget;
  row->setAttribute(Qt::WA_TranslucentBackground);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  for (QWidget* card : cards) layout->addWidget(card);
  layout->addStretch(1);
  area->setWidget(row);
  area->setWidgetResizable(false);
  // With resizing off, the scroll area leaves the row at its own size. It must therefore be
  // adjusted after the last card is added; a row wider than the viewport is what makes the strip
  // scroll.
  row->adjustSize();
  return area;
}

// A tappable card: its children only draw.
class CardButton : public QAbstractButton {
 public:
  explicit CardButton(QWidget* content, QWidget* parent = nullptr) : QAbstractButton(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new HighlightPanel(content, 16);
    // Covers the panel's children too, so a press anywhere on the card reaches the button instead
    // of stopping at a label or image.
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(panel);
  }

 protected:
  // Pure virtual in QAbstractButton, so an override is required even though the button itself
  // draws nothing.
  void paintEvent(QPaintEvent*) override {}
};

}  // namespace

// Setting the person option is what puts the browse screen in person mode, which expects a numeric
// id in the entry; callers must ensure it.
void openCastMemberScreen(QWidget* from, const MetadataLinks& links, Json person) {
  MetadataBrowseScreen::Options options;
  options.person = std::move(person);
  startDetached(pushAndWait(from, new MetadataBrowseScreen(options, links)), "person browse");
}

// A missing name is passed on as absent, not as an empty string. The type is always set here, so
// the screen's movie default does not apply.
void openGenreScreen(QWidget* from, const MetadataLinks& links, qint64 genreId,
                     std::optional<QString> genreName, MetadataType type) {
  MetadataBrowseScreen::Options options;
  options.genreId = genreId;
  options.genreName = std::move(genreName);
  options.genreType = type;
  startDetached(pushAndWait(from, new MetadataBrowseScreen(options, links)), "genre browse");
}

void openImageGallery(QWidget* from, ArtworkImageCache* images, const QStringList& urls, int index) {
  if (urls.isEmpty()) return;
  auto* gallery = new ImageGallery(images, urls, index, from ? from->window() : nullptr);
  // Nothing keeps a pointer to the dialog after this function, so it frees itself on closing; if
  // its parent window goes first, Qt deletes it with the parent.
  gallery->setAttribute(Qt::WA_DeleteOnClose);
  // The dialog is a parameter, not a capture: parameters are copied into the coroutine frame,
  // while captures would die with the temporary lambda at the first suspension.
  startDetached(
      [](QDialog* dialog) -> QCoro::Task<> {
        QCoro::Task<DialogOutcome> shown = openDialog(dialog);
        co_await shown;
      }(gallery),
      "image gallery");
}

// ---- TitleLogo ----

TitleLogo::TitleLogo(ArtworkImageCache* images, const QString& title, const std::optional<QString>& logoUrl,
                     std::optional<double> fontSize, QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  text_ = new QLabel(title);
  text_->setObjectName(QStringLiteral("TitleLogoText"));
  text_->setWordWrap(true);
  setTextLook(text_, Qt::white, int(fontSize.value_or(30)), QFont::Black);
  // At the default size of 30 this is 30 * 1.05 * 3 + 8 = 102.5, cut to 102 px.
  text_->setMaximumHeight(int(fontSize.value_or(30) * 1.05 * 3 + 8));  // at most three lines
  if (!logoUrl) {
    layout->addWidget(text_);
    return;
  }
  logoBox_ = int(titleLogoHeight(fontSize));
  // The height is fixed before any image arrives, so swapping text for logo does not move the
  // widgets below.
  setFixedHeight(logoBox_);
  logo_ = new NetworkImage(images);
  logo_->setFit(true);
  logo_->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
  logo_->setAccessibleName(title);
  layout->addWidget(logo_);
  layout->addWidget(text_);
  logo_->hide();
  QPointer<TitleLogo> self(this);
  // Exactly one of logo and text is visible after each result; a failed load leaves the title
  // readable as text.
  connect(logo_, &NetworkImage::loaded, this, [this](bool ok) {
    logo_->setVisible(ok);
    text_->setVisible(!ok);
  });
  // Requested only after the connection is made, so a result reported during this call is still
  // handled.
  logo_->setUrl(*logoUrl);
}

// The logo widget exists only when a URL was given, hence the null check; while loading the answer
// depends on the image, not on the URL.
bool TitleLogo::showsLogoImage() const {
  return logo_ && logo_->hasImage();
}

// ---- GenreChips ----

GenreChips::GenreChips(const MetadataDetails& details, MetadataType type, bool compact, MetadataLinks links,
                       QWidget* parent)
    : QWidget(parent) {
  auto* flow = new FlowLayout(8, 8, this);
  for (const Json& genre : details.genres()) {
    const QString name = jsonText(genre, "name").value_or(QString());
    auto* chip = new ChipButton(name, iconSet(Icon::film, 18, links.accent), compact);
    chip->setIconColor(links.accent);
    // A genre without a numeric id still gets its chip, but no tap handler, as the genre screen
    // needs the id.
    if (const auto id = numericId(genre)) {
      const std::optional<QString> genreName = jsonText(genre, "name");
      chip->setOnTap(
          [this, links, id = *id, genreName, type] { openGenreScreen(this, links, id, genreName, type); });
    }
    chips_ << chip;
    flow->addWidget(chip);
  }
}

// ---- MetadataInfoPanel ----

MetadataInfoPanel::MetadataInfoPanel(const MetadataDetails& details, MetadataLinks links,
                                     const QString& directorFallback, const QString& castFallback,
                                     bool arabic, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("MetadataInfoPanel"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // Spacing is zero because each section adds its own gap in front; an absent section then leaves
  // no blank space.
  column->setSpacing(0);
  const QStringList lines = metadataFactLines(details, directorFallback, arabic);
  if (!lines.isEmpty()) {
    column->addSpacing(16);
    facts_ = new QLabel(lines.join(QLatin1Char('\n')));
    facts_->setObjectName(QStringLiteral("MetadataFacts"));
    facts_->setWordWrap(true);
    setTextLook(facts_, withAlpha(Qt::white, 0.7), 14);
    column->addWidget(facts_);
  }
  const QList<Json> cast = details.cast();
  // The fallback text stands in only when the details list no cast, so it never appears beside the
  // card strip.
  if (cast.isEmpty() && !castFallback.isEmpty()) {
    column->addSpacing(16);
    castFallback_ =
        new QLabel(panelText(arabic, "Cast", "طاقم التمثيل") + QStringLiteral(": ") + castFallback);
    castFallback_->setWordWrap(true);
    setTextLook(castFallback_, withAlpha(Qt::white, 0.7), 14);
    column->addWidget(castFallback_);
  }
  ArtworkImageCache* images = links.services.images;
  if (!cast.isEmpty()) {
    QList<QWidget*> cards;
    for (const Json& entry : cast) {
      auto* content = new QWidget;
      auto* card = new QVBoxLayout(content);
      card->setContentsMargins(0, 0, 0, 8);
      card->setSpacing(0);
      auto* photo = new NetworkImage(images, iconPlaceholder(Icon::person, 44, QColor(255, 255, 255, 97)));
      photo->setFixedSize(112, 146);
      photo->setRadius(10);
      useMetadataImageStates(photo);
      const QString origin = links.client ? links.client->imageOrigin() : QString();
      // The key is looked up only in an object that has it; otherwise a null value is passed. When
      // no address results, setUrl is skipped.
      if (const auto url = metadataImageUrl(
              entry.is_object() && entry.contains("profile_path") ? entry["profile_path"] : Json(), u"w185",
              origin))
        photo->setUrl(*url);
      card->addWidget(photo);
      card->addSpacing(8);
      auto* name = new QLabel(jsonText(entry, "name").value_or(QString()));
      name->setContentsMargins(8, 0, 8, 0);
      setTextLook(name, Qt::white, 14);
      card->addWidget(name);
      card->addSpacing(3);
      auto* character = new QLabel(jsonText(entry, "character").value_or(QString()));
      character->setWordWrap(true);
      character->setMaximumHeight(34);
      character->setContentsMargins(8, 0, 8, 0);
      setTextLook(character, withAlpha(Qt::white, 0.6), 12);
      card->addWidget(character);
      card->addStretch(1);
      auto* button = new CardButton(content);
      button->setObjectName(QStringLiteral("CastCard"));
      // The fixed parts take 146 + 8 + 3 + 34 + 8 = 199 px at most, leaving 23 px of the 222 for
      // the name. Keep this height equal to the one given to cardStrip below.
      button->setFixedSize(112, 222);
      if (const auto id = numericId(entry)) {
        button->setCursor(Qt::PointingHandCursor);
        Json person = entry;
        // Overwrites the id in a copy of the entry with the parsed number, because person mode
        // requires a numeric id. The handler keeps that copy, as the cast list is gone once the
        // constructor ends.
        person["id"] = *id;
        connect(button, &QAbstractButton::clicked, this,
                [this, links, person] { openCastMemberScreen(this, links, person); });
      } else {
        // Without an id there is no person to open, so the card stays visible but cannot be
        // clicked.
        button->setEnabled(false);
      }
      castCards_ << button;
      cards << button;
    }
    column->addSpacing(24);
    column->addWidget(
        new ScrollRail(cardStrip(cards, 222, 14), stripTitle(panelText(arabic, "Cast", "طاقم التمثيل"))));
  }
  const QStringList gallery = details.gallery();
  if (!gallery.isEmpty()) {
    QList<QWidget*> cards;
    for (int i = 0; i < gallery.size(); ++i) {
      auto* image = new NetworkImage(images, iconPlaceholder(Icon::image, 30, QColor(255, 255, 255, 77)));
      useMetadataImageStates(image);
      image->setRadius(16);
      image->setUrl(gallery[i]);
      auto* button = new CardButton(image);
      button->setObjectName(QStringLiteral("PhotoCard"));
      button->setFixedSize(220, 130);
      button->setCursor(Qt::PointingHandCursor);
      // Captures the whole list with the index, so the gallery opens on the tapped photo with the
      // others available: the third card passes index 2.
      connect(button, &QAbstractButton::clicked, this,
              [this, images, gallery, i] { openImageGallery(this, images, gallery, i); });
      photoCards_ << button;
      cards << button;
    }
    column->addSpacing(20);
    column->addWidget(
        new ScrollRail(cardStrip(cards, 130, 12), stripTitle(panelText(arabic, "Photos", "الصور"))));
  }
}

// Each member tested here is filled only when its section is built, so this is true exactly when
// the constructor added no section.
bool MetadataInfoPanel::isEmpty() const {
  return !facts_ && !castFallback_ && castCards_.isEmpty() && photoCards_.isEmpty();
}

}  // namespace torvane
