#pragma once

#include <QWidget>

class QLabel;

namespace torvane {

// The metadata service's logo (100 x 28, fitted inside) and its attribution notice, in a
// start-aligned column.
class MetadataAttribution : public QWidget {
  Q_OBJECT

 public:
  static constexpr char kNotice[] =
      "This product uses the TMDB API but is not endorsed or certified by TMDB.";

  explicit MetadataAttribution(QWidget* parent = nullptr);

  QLabel* logo() const { return logo_; }
  QLabel* notice() const { return notice_; }

 private:
  QLabel* logo_;
  QLabel* notice_;
};

}  // namespace torvane
