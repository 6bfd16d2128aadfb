/*
 * Keeps players, logins, tickets and statistics in the pf_ tables, with public methods doing their
 * reads and writes inside Database transactions. SignIn is the entry point: it finds or creates
 * the player and issues a ticket, which PlayerForTicket later maps back to that player. The
 * playfab_id it returns is the key the statistics and display name methods work with. LoadPlayer
 * is the shared row reader and opens no transaction of its own, so it can run inside that of its
 * caller.
 */
#include "devservices/PlayerStore.h"

#include <algorithm>

#include "devservices/Clock.h"
#include "devservices/Database.h"
#include "devservices/Secrets.h"

namespace devservices {

PlayerStore::PlayerStore(Database& db) : db_(db) {}

std::optional<PlayerStore::Player> PlayerStore::LoadPlayer(const std::string& playFabId) {
    Statement st = db_.Prepare(
        "SELECT playfab_id, title_id, display_name, created, last_login FROM pf_players WHERE playfab_id = "
        "?1");
    st.BindAll(playFabId);
    if (!st.Step()) return std::nullopt;
    // Filled by position: the SELECT order has to match the field order of Player. Leaderboard
    // depends on the same order.
    return Player{st.Text(0), st.Text(1), st.Text(2), st.Text(3), st.Text(4)};
}

std::optional<PlayerStore::Login> PlayerStore::SignIn(const std::string& kind, const std::string& externalId,
                                                      const std::string& titleId, bool create) {
    // Lookup, creation and ticket share one transaction, so a player and its login row are written
    // together.
    return db_.Transaction([&]() -> std::optional<Login> {
        Login login;
        std::string playFabId;
        {
            // The inner block ends this Statement before the writes below begin.
            Statement st = db_.Prepare(
                "SELECT playfab_id FROM pf_logins WHERE kind = ?1 AND external_id = ?2 AND title_id = ?3");
            st.BindAll(kind, externalId, titleId);
            if (st.Step()) playFabId = st.Text(0);
        }
        std::string now = Clock::NowIso8601();
        if (playFabId.empty()) {
            if (!create) return std::nullopt;
            playFabId = Secrets::RandomUpperHex(8);
            db_.Run(
                "INSERT INTO pf_players (playfab_id, title_id, display_name, created) VALUES (?1, ?2, NULL, "
                "?3)",
                playFabId, titleId, now);
            db_.Run("INSERT INTO pf_logins (kind, external_id, title_id, playfab_id) VALUES (?1, ?2, ?3, ?4)",
                    kind, externalId, titleId, playFabId);
            login.newlyCreated = true;
        } else {
            // Must be read before the UPDATE below overwrites last_login. It relies on each login
            // row having its player row, as the two inserts above provide.
            login.previousLogin = LoadPlayer(playFabId)->lastLogin;
        }
        db_.Run("UPDATE pf_players SET last_login = ?2 WHERE playfab_id = ?1", playFabId, now);
        // Only the hash goes into the table; the plain ticket exists just in the returned Login
        // and can't be read back later. Each sign-in adds a row, so earlier tickets stay valid
        // until they expire.
        login.sessionTicket = playFabId + "-" + Secrets::RandomToken(32);
        db_.Run("INSERT INTO pf_tickets (hash, playfab_id, expires) VALUES (?1, ?2, ?3)",
                Secrets::Hash(login.sessionTicket), playFabId, Clock::Now() + kTicketSeconds);
        // Loaded last, so player.lastLogin is this sign-in while previousLogin holds the one
        // before.
        login.player = *LoadPlayer(playFabId);
        return login;
    });
}

std::optional<PlayerStore::Player> PlayerStore::PlayerForTicket(const std::string& ticket) {
    if (ticket.empty()) return std::nullopt;
    return db_.Transaction([&]() -> std::optional<Player> {
        std::string playFabId;
        {
            // Strictly greater: a ticket whose expiry equals the current time is already dead,
            // which ExpireTickets depends on.
            Statement st = db_.Prepare("SELECT playfab_id FROM pf_tickets WHERE hash = ?1 AND expires > ?2");
            st.BindAll(Secrets::Hash(ticket), Clock::Now());
            if (!st.Step()) return std::nullopt;
            playFabId = st.Text(0);
        }
        return LoadPlayer(playFabId);
    });
}

std::optional<PlayerStore::Player> PlayerStore::FindPlayer(const std::string& playFabId) {
    return db_.Transaction([&] { return LoadPlayer(playFabId); });
}

std::vector<PlayerStore::Statistic> PlayerStore::Statistics(const std::string& playFabId,
                                                            const std::vector<std::string>& names) {
    return db_.Transaction([&] {
        std::vector<Statistic> out;
        Statement st =
            db_.Prepare("SELECT name, value FROM pf_statistics WHERE playfab_id = ?1 ORDER BY name");
        st.BindAll(playFabId);
        while (st.Step()) {
            Statistic s{st.Text(0), st.Int(1)};
            // Filtered here because the number of names varies. The result stays sorted by name
            // whatever order was asked for, and a name listed twice still gives one entry.
            if (names.empty() || std::find(names.begin(), names.end(), s.name) != names.end())
                out.push_back(s);
        }
        return out;
    });
}

void PlayerStore::UpdateStatistics(const std::string& playFabId, const std::vector<Statistic>& statistics) {
    // The last value sent wins, even when it is lower than the stored one. If the highest counter
    // is 7, a changed value gets 8 and the next change 9. Resending the same value keeps its old
    // counter, so a player doesn't lose the place held among equals.
    db_.Transaction([&] {
        for (const Statistic& s : statistics) {
            // The update counter orders equal values on the board by who reached them first.
            db_.Run(
                "INSERT INTO pf_statistics (playfab_id, name, value, updated) "
                "VALUES (?1, ?2, ?3, (SELECT COALESCE(MAX(updated), 0) + 1 FROM pf_statistics)) "
                "ON CONFLICT (playfab_id, name) DO UPDATE SET value = excluded.value, "
                "updated = CASE WHEN value = excluded.value THEN updated ELSE excluded.updated END",
                playFabId, s.name, s.value);
        }
    });
}

bool PlayerStore::SetDisplayName(const std::string& playFabId, const std::string& name) {
    // Check and write share a transaction, so the name can't be taken between them. An unknown
    // player gives false, like a taken name.
    return db_.Transaction([&] {
        std::optional<Player> player = LoadPlayer(playFabId);
        if (!player) return false;
        Statement st = db_.Prepare(
            "SELECT 1 FROM pf_players WHERE title_id = ?1 AND display_name = ?2 AND playfab_id <> ?3");
        // The player's own row is excluded, so setting the current name again succeeds.
        st.BindAll(player->titleId, name, playFabId);
        if (st.Step()) return false;
        db_.Run("UPDATE pf_players SET display_name = ?2 WHERE playfab_id = ?1", playFabId, name);
        return true;
    });
}

std::vector<PlayerStore::LeaderboardEntry> PlayerStore::Leaderboard(const std::string& titleId,
                                                                    const std::string& statistic,
                                                                    std::int64_t start, std::int64_t count) {
    return db_.Transaction([&] {
        std::vector<LeaderboardEntry> out;
        Statement st = db_.Prepare(
            "SELECT p.playfab_id, p.title_id, p.display_name, p.created, p.last_login, s.value "
            "FROM pf_statistics s JOIN pf_players p ON p.playfab_id = s.playfab_id "
            "WHERE s.name = ?1 AND p.title_id = ?2 ORDER BY s.value DESC, s.updated ASC LIMIT ?3 OFFSET ?4");
        // Count is bound before start, since LIMIT is ?3 and OFFSET is ?4.
        st.BindAll(statistic, titleId, count, start);
        // Positions go on from the offset: start 20 with count 10 numbers the rows 20 to 29. Equal
        // values still get different positions.
        std::int64_t position = start;
        while (st.Step()) {
            out.push_back(LeaderboardEntry{Player{st.Text(0), st.Text(1), st.Text(2), st.Text(3), st.Text(4)},
                                           st.Int(5), position++});
        }
        return out;
    });
}

int PlayerStore::ExpireTickets() {
    // Sets the expiry to now instead of deleting rows, which is enough because PlayerForTicket
    // wants a later time. Tickets issued afterwards are unaffected.
    return db_.Transaction(
        [&] { return db_.Run("UPDATE pf_tickets SET expires = ?1 WHERE expires > ?1", Clock::Now()); });
}

void PlayerStore::SeedDemoScores(const std::string& titleId, const std::string& statistic,
                                 const std::vector<DemoScore>& scores) {
    for (std::size_t i = 0; i < scores.size(); ++i) {
        auto login = SignIn("custom", "demo-score-" + std::to_string(i + 1), titleId, true);
        // Ids follow the list index, scores[0] being demo-score-1. On a later run existing players
        // are skipped, so edited names or values don't reach them, while entries appended to the
        // list are added.
        if (!login || !login->newlyCreated) continue;
        SetDisplayName(login->player.playFabId, scores[i].displayName);
        UpdateStatistics(login->player.playFabId, {{statistic, scores[i].value}});
    }
}

}  // namespace devservices
