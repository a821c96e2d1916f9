#pragma once

#include <QColor>
#include <QList>
#include <QLocale>
#include <QWidget>
#include <optional>

#include "catalogue/channel.h"
#include "core/translations.h"
#include "library/replay/archive_programme.h"

class QLabel;

namespace torvane {

class ReplayVideoOverlay;

// What the preview panel shows.
struct ReplayPreviewContent {
  std::optional<Channel> channel;
  QList<ArchiveProgramme> archive;  // the selected channel's shown list
  QColor theme;
  QLocale locale;
  bool use24Hour = true;
};

// The preview row of the catch-up page: the black video card (the preview picture cover-fitted,
// the "PREVIEW" badge and the open-in-full mark; a click opens the full-screen player) and, 12
// to its end side, the information box with the channel, its first archive programme and the
// hint.
class ReplayPreviewPanel : public QWidget {
  Q_OBJECT

 public:
  // `video` (may be null) is the preview's picture; the panel takes it.
  explicit ReplayPreviewPanel(QWidget* video, QWidget* parent = nullptr);

  void setContent(const ReplayPreviewContent& content, const Translations& texts);
  void setSizes(int height, int cardWidth);

  QWidget* videoCard() const { return card_; }
  QString nameText() const;
  QString categoryText() const;
  QString programmeTitle() const;
  QString programmeTime() const;
  QString hintText() const;

 Q_SIGNALS:
  void openRequested();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void arrange();

  QWidget* card_;
  QWidget* video_;
  ReplayVideoOverlay* overlay_;
  QWidget* info_;
  QLabel* name_;
  QLabel* category_;
  QLabel* programme_;
  QLabel* time_;
  QLabel* hint_;
  QLabel* historyMark_;
  int cardWidth_ = 430;
};

}  // namespace torvane
