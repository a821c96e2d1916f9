/*
 * Gathers the names under which the preferences store keeps its values, so that readers and
 * writers use the same text. Stored values are found by these exact strings: changing one makes
 * the old entry unreachable without deleting it. Being inline, each constant is a single object
 * however many sources include the header, and QStringLiteral lays out the character data at
 * compile time.
 */
#pragma once

#include <QString>

namespace torvane {

// Keys of the preferences store. Per-account keys are a prefix followed by the account key.
namespace PreferenceKeys {
// Accounts
inline const QString currentUser = QStringLiteral("current_user");
inline const QString userData = QStringLiteral("user_data");
inline const QString activeHost = QStringLiteral("active_host");
inline const QString playerApiUrl = QStringLiteral("player_api_url");
inline const QString savedUsers = QStringLiteral("saved_users");
inline const QString savedPlaylistUsers = QStringLiteral("saved_playlist_users");
inline const QString selectedUserKey = QStringLiteral("selected_user_key");
inline const QString backendDomainState = QStringLiteral("backend_domain_state_v1");
// The account key can be appended directly because the prefix already ends in an underscore: "abc"
// gives "account_playback_blocked_abc".
inline const QString accountPlaybackBlockedPrefix = QStringLiteral("account_playback_blocked_");
// Catalogue
inline const QString catalogAccountKey = QStringLiteral("catalog_account_key");
inline const QString initialDataLoaded = QStringLiteral("initial_data_loaded");
inline const QString contentCatalogRevision = QStringLiteral("content_catalog_revision");
// The "v1_" belongs to the key text, so another number would address separate entries.
inline const QString accountContentStatePrefix = QStringLiteral("account_content_state_v1_");
// Settings
inline const QString settingsLanguage = QStringLiteral("settings_language");
inline const QString settingsAutoRefresh = QStringLiteral("settings_auto_refresh");
inline const QString settingsLastRefreshPromptAt = QStringLiteral("settings_last_refresh_prompt_at");
inline const QString selectedPlayerType = QStringLiteral("selected_player_type");
inline const QString liveStreamType = QStringLiteral("live_stream_type");
// Metadata caches
inline const QString tmdbMetadata = QStringLiteral("tmdb_metadata_v2");
inline const QString trendingCatalogPrefix = QStringLiteral("trending_catalog_v1_");
}  // namespace PreferenceKeys

}  // namespace torvane
