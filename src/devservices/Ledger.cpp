/*
 * Keeps transfer requests, account balances and the rows that record movements. The work runs
 * inside db_.Transaction, so a balance check, its updates and the ledger row form one unit;
 * LoadRequest and Record open no transaction themselves and rely on their caller's. A request
 * starts as pending and leaves that state once, through Approve or Close, and later calls report
 * how it ended.
 */
#include "devservices/Ledger.h"

#include <algorithm>

#include "devservices/Clock.h"
#include "devservices/Database.h"
#include "devservices/Secrets.h"
#include "devservices/Text.h"

namespace devservices {

namespace {

// LoadRequest reads these columns by position, so change both together. The join supplies the
// app's address and drops a request whose app is not in apps.
constexpr const char* kRequestSelect =
    "SELECT r.id, r.user_id, r.app_id, a.address, r.tokens, r.description, r.status, r.tx_id, r.created "
    "FROM transfer_requests r JOIN apps a ON a.app_id = r.app_id WHERE r.id = ?1";

}  // namespace

Ledger::Ledger(Database& db) : db_(db) {}

std::string Ledger::NotEnoughMessage(std::int64_t available, std::int64_t needed) {
    return "Not enough Zindles: the account holds " + Text::GroupThousands(available) +
           ", the transfer needs " + Text::GroupThousands(needed) + ".";
}

std::optional<TransferRequest> Ledger::LoadRequest(const std::string& id) {
    Statement st = db_.Prepare(kRequestSelect);
    st.BindAll(id);
    if (!st.Step()) return std::nullopt;
    TransferRequest r;
    r.id = st.Text(0);
    r.userId = st.Text(1);
    r.appId = st.Text(2);
    r.appAddress = st.Text(3);
    r.tokens = st.Int(4);
    r.description = st.Text(5);
    r.status = st.Text(6);
    r.txId = st.Text(7);
    r.created = st.Text(8);
    return r;
}

TransferRequest Ledger::CreateRequest(const std::string& userId, const std::string& appId,
                                      std::int64_t tokens, const std::string& description) {
    return db_.Transaction([&] {
        std::string id = Secrets::RandomHex(4) + "-" + Secrets::RandomHex(2) + "-" + Secrets::RandomHex(2) +
                         "-" + Secrets::RandomHex(2) + "-" + Secrets::RandomHex(6);
        db_.Run(
            "INSERT INTO transfer_requests (id, user_id, app_id, tokens, description, status, created) "
            "VALUES (?1, ?2, ?3, ?4, ?5, 'pending', ?6)",
            id, userId, appId, tokens, description, Clock::NowIso8601());
        // Reads the row back to pick up the app's address from the join; appId therefore has to
        // name a row in apps.
        return *LoadRequest(id);
    });
}

std::optional<TransferRequest> Ledger::FindRequest(const std::string& id) {
    return db_.Transaction([&] { return LoadRequest(id); });
}

// Adds a history row only; the caller changes the balances in the same transaction. Movements that
// belong to no request pass nullopt as requestId.
std::string Ledger::Record(const char* kind, const std::string& from, const std::string& to,
                           std::int64_t amount, const std::optional<std::string>& requestId) {
    std::string txId = "0x" + Secrets::RandomHex(32);
    db_.Run(
        "INSERT INTO ledger (tx_id, kind, from_address, to_address, amount, request_id, created) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
        txId, kind, from, to, amount, requestId, Clock::NowIso8601());
    return txId;
}

Ledger::Settlement Ledger::Approve(const std::string& requestId, const std::string& fromAddress) {
    return db_.Transaction([&]() -> Settlement {
        std::optional<TransferRequest> request = LoadRequest(requestId);
        if (!request) return {Outcome::NotFound, {}, "No such transfer request."};
        // A settled request returns its stored outcome before any balance is read, so a repeated
        // approval gives the same transaction id and moves nothing.
        if (request->status == "approved") return {Outcome::Approved, *request, {}};
        if (request->status == "declined") return {Outcome::Declined, *request, "The transfer was declined."};
        if (request->status == "cancelled")
            return {Outcome::Cancelled, *request, "The transfer was cancelled."};

        std::int64_t zindles = 0;
        std::int64_t rewards = 0;
        {
            // Matching on the user as well keeps a request from being paid out of another user's
            // account; such an address gets the same answer as an unknown one.
            Statement st =
                db_.Prepare("SELECT zindles, rewards FROM accounts WHERE address = ?1 AND user_id = ?2");
            st.BindAll(fromAddress, request->userId);
            if (!st.Step()) {
                return {Outcome::WrongAccount, *request,
                        "The address is not an account of the requesting user."};
            }
            zindles = st.Int(0);
            rewards = st.Int(1);
        }
        // Both balances count towards the payment. Returning here leaves the request pending, so
        // it can be approved later once the account holds enough.
        if (zindles + rewards < request->tokens) {
            return {Outcome::Insufficient, *request, NotEnoughMessage(zindles + rewards, request->tokens)};
        }
        // Zindles go first and rewards cover the rest. With 30 zindles, 50 rewards and 45 tokens,
        // 30 and 15 are taken, leaving 0 and 35.
        std::int64_t fromZindles = std::min(zindles, request->tokens);
        std::int64_t fromRewards = request->tokens - fromZindles;
        db_.Run("UPDATE accounts SET zindles = zindles - ?2, rewards = rewards - ?3 WHERE address = ?1",
                fromAddress, fromZindles, fromRewards);
        // The app receives the whole amount as zindles, including the part paid from rewards.
        db_.Run("UPDATE accounts SET zindles = zindles + ?2 WHERE address = ?1", request->appAddress,
                request->tokens);
        std::string txId = Record("transfer", fromAddress, request->appAddress, request->tokens, requestId);
        db_.Run("UPDATE transfer_requests SET status = 'approved', tx_id = ?2, settled = ?3 WHERE id = ?1",
                requestId, txId, Clock::NowIso8601());
        // Loaded again because the earlier copy still says pending and lacks the new transaction
        // id.
        return {Outcome::Approved, *LoadRequest(requestId), {}};
    });
}

Ledger::Settlement Ledger::Close(const std::string& requestId, const char* status) {
    return db_.Transaction([&]() -> Settlement {
        // The condition on pending makes the first settlement win: a request already approved is
        // left alone and reported as approved below, even to a caller who asked to decline it.
        db_.Run("UPDATE transfer_requests SET status = ?2, settled = ?3 WHERE id = ?1 AND status = 'pending'",
                requestId, status, Clock::NowIso8601());
        std::optional<TransferRequest> request = LoadRequest(requestId);
        if (!request) return {Outcome::NotFound, {}, "No such transfer request."};
        if (request->status == "approved") return {Outcome::Approved, *request, {}};
        if (request->status == "declined") return {Outcome::Declined, *request, "The transfer was declined."};
        return {Outcome::Cancelled, *request, "The transfer was cancelled."};
    });
}

Ledger::Settlement Ledger::Decline(const std::string& requestId) {
    return Close(requestId, "declined");
}

Ledger::Settlement Ledger::Cancel(const std::string& requestId) {
    return Close(requestId, "cancelled");
}

Ledger::AwardResult Ledger::Award(const std::string& appAddress, const std::string& userId,
                                  std::int64_t amount) {
    return db_.Transaction([&]() -> AwardResult {
        std::int64_t available = 0;
        {
            // Only an account tied to an app can pay an award; any other address gets 404.
            Statement st =
                db_.Prepare("SELECT zindles FROM accounts WHERE address = ?1 AND app_id IS NOT NULL");
            st.BindAll(appAddress);
            if (!st.Step()) return {404, {}, "No such account."};
            available = st.Int(0);
        }
        std::string to;
        {
            // The left join tells two cases apart: an unknown user yields no row, a user without
            // accounts a row with a null address. The rowid settles which account is first when
            // creation times are equal.
            Statement st = db_.Prepare(
                "SELECT a.address FROM users u LEFT JOIN accounts a ON a.user_id = u.user_id "
                "WHERE u.user_id = ?1 ORDER BY a.created, a.rowid LIMIT 1");
            st.BindAll(userId);
            if (!st.Step()) return {404, {}, "No such user."};
            if (st.IsNull(0)) return {400, {}, "The user has no account."};
            to = st.Text(0);
        }
        // Only the app's zindles count here, not its rewards. An award of 40 from 100 leaves 60
        // and adds 40 to the user's rewards.
        if (available < amount) return {400, {}, NotEnoughMessage(available, amount)};
        db_.Run("UPDATE accounts SET zindles = zindles - ?2 WHERE address = ?1", appAddress, amount);
        db_.Run("UPDATE accounts SET rewards = rewards + ?2 WHERE address = ?1", to, amount);
        return {200, Record("award", appAddress, to, amount, std::nullopt), {}};
    });
}

bool Ledger::SetBalance(const std::string& address, std::int64_t zindles, std::int64_t rewards) {
    return db_.Transaction([&] {
        std::int64_t before = 0;
        {
            Statement st = db_.Prepare("SELECT zindles + rewards FROM accounts WHERE address = ?1");
            st.BindAll(address);
            if (!st.Step()) return false;
            before = st.Int(0);
        }
        db_.Run("UPDATE accounts SET zindles = ?2, rewards = ?3 WHERE address = ?1", address, zindles,
                rewards);
        // The ledger row holds the change in the total, with an empty address on the other side.
        // Going from 100 and 20 to 50 and 20 records 50 out of the address; going from 10 and 5 to
        // 5 and 10 keeps the total, so no row is written.
        std::int64_t after = zindles + rewards;
        if (after > before) {
            Record("adjustment", "", address, after - before, std::nullopt);
        } else if (after < before) {
            Record("adjustment", address, "", before - after, std::nullopt);
        }
        return true;
    });
}

std::vector<LedgerEntry> Ledger::Entries() {
    return db_.Transaction([&] {
        std::vector<LedgerEntry> entries;
        // The column order has to match the order of LedgerEntry's members, which are filled by
        // position below.
        Statement st = db_.Prepare(
            "SELECT seq, tx_id, kind, from_address, to_address, amount, request_id, created FROM ledger "
            "ORDER BY seq");
        while (st.Step()) {
            entries.push_back(LedgerEntry{st.Int(0), st.Text(1), st.Text(2), st.Text(3), st.Text(4),
                                          st.Int(5), st.Text(6), st.Text(7)});
        }
        return entries;
    });
}

}  // namespace devservices
