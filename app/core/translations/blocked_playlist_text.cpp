/*
 * Finds one fixed sentence by exact language code in a small table, and falls back to the table's
 * first row.
 */
#include "core/translations/blocked_playlist_text.h"

#include <array>
#include <utility>

namespace torvane {

QString blockedPlaylistText(const QString& languageCode) {
  static const std::array<std::pair<const char*, const char*>, 8> texts{{
      {"en", "This playlist's subscription is not active."},
      {"ar", "اشتراك قائمة التشغيل هذه غير نشط."},
      {"de", "Das Abonnement dieser Playlist ist nicht aktiv."},
      {"es", "La suscripción de esta lista no está activa."},
      {"fr", "L'abonnement de cette playlist n'est pas actif."},
      {"it", "L'abbonamento di questa playlist non è attivo."},
      {"nl", "Het abonnement van deze playlist is niet actief."},
      {"tr", "Bu oynatma listesinin aboneliği aktif değil."},
  }};
  for (const auto& [code, text] : texts) {
    if (languageCode == QLatin1String(code)) return QString::fromUtf8(text);
  }
  // English has to stay the first row: a code without an exact match, such as "de-AT" or an empty
  // string, ends up here.
  return QString::fromUtf8(texts[0].second);
}

}  // namespace torvane
