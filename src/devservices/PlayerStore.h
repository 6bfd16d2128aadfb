#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devservices {

class Database;

// PlayFab's side of the game: players signed in by device or custom id, their session tickets,
// display names and statistics.
class PlayerStore {
public:
    struct Player {
        std::string playFabId;
        std::string titleId;
        std::string displayName;  // empty when none was set
        std::string created;
        std::string lastLogin;
    };
    struct Login {
        Player player;
        bool newlyCreated = false;
        std::string previousLogin;  // empty on the first sign-in
        std::string sessionTicket;
    };
    struct Statistic {
        std::string name;
        std::int64_t value = 0;
    };
    struct LeaderboardEntry {
        Player player;
        std::int64_t value = 0;
        std::int64_t position = 0;
    };

    static constexpr std::int64_t kTicketSeconds = 24 * 60 * 60;

    explicit PlayerStore(Database& db);

    // kind is "android" or "custom". Empty when no player has that id and create is false.
    std::optional<Login> SignIn(const std::string& kind, const std::string& externalId,
                                const std::string& titleId, bool create);
    // The player of a live session ticket.
    std::optional<Player> PlayerForTicket(const std::string& ticket);
    std::optional<Player> FindPlayer(const std::string& playFabId);

    // All statistics of the player, by name; only the named ones when names is not empty.
    std::vector<Statistic> Statistics(const std::string& playFabId, const std::vector<std::string>& names);
    void UpdateStatistics(const std::string& playFabId, const std::vector<Statistic>& statistics);
    // False when another player of the title has that name (letter case aside).
    bool SetDisplayName(const std::string& playFabId, const std::string& name);
    // Highest value first; among equal values, the one reached first.
    std::vector<LeaderboardEntry> Leaderboard(const std::string& titleId, const std::string& statistic,
                                              std::int64_t start, std::int64_t count);
    int ExpireTickets();
    // Demo players with a named best score, made once per title: signing in again finds them.
    struct DemoScore {
        std::string displayName;
        std::int64_t value = 0;
    };
    void SeedDemoScores(const std::string& titleId, const std::string& statistic,
                        const std::vector<DemoScore>& scores);

private:
    std::optional<Player> LoadPlayer(const std::string& playFabId);

    Database& db_;
};

}  // namespace devservices
