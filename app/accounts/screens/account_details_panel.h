#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include "core/translations.h"

class QBoxLayout;
class QGridLayout;
class QLabel;

namespace torvane {

class AccountStatusBadge;

// What the account page shows.
struct AccountDetails {
  QString username;
  QString created;
  QString status;
  QString activeConnections;
  QString maxConnections;
  QString expiry;
  QString trial;
};

// The account card: the profile header (avatar, user name, status badge) above five tiles. Lays
// itself out from its inner width: the header stacks below 520 px, the tiles take two columns
// from 650 px on.
class AccountDetailsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit AccountDetailsPanel(QWidget* parent = nullptr);

  // `pageWidth` and `pageHeight` give the page's sizes (fonts, avatar, padding).
  void setDetails(const AccountDetails& details, const Translations& t, const QColor& theme,
                  const QImage& logo, int pageWidth, int pageHeight);
  bool headerStacked() const { return stacked_; }
  int tileColumns() const { return columns_; }
  AccountStatusBadge* badge() const { return badge_; }
  QLabel* avatar() const { return avatar_; }
  QString usernameText() const;
  // The value shown in a tile (0 creating date .. 4 trial).
  QString tileValue(int index) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void arrange();

  bool stacked_ = false;
  int columns_ = 0;
  int padding_ = 20;
  QBoxLayout* header_;
  QLabel* avatar_;
  QWidget* texts_;
  QLabel* userLabel_;
  QLabel* name_;
  AccountStatusBadge* badge_;
  QGridLayout* tiles_;
  QList<QWidget*> tileWidgets_;
  QList<QLabel*> tileValues_;
};

}  // namespace torvane
