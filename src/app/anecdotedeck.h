#pragma once

#include <QList>
#include <QRandomGenerator>

#include <cstdint>

// The anecdotes not yet shown in this cycle: each is drawn once, at random,
// before any is shown again.
class AnecdoteDeck
{
public:
    // Every index 0 .. count - 1, in ascending order.
    void fill(int32_t count)
    {
        FJokePool.clear();
        for (int32_t i = 0; i < count; ++i)
            FJokePool.append(i);
    }
    void clear() { FJokePool.clear(); }

    // A random index of those left, taken out of the deck; a deck drawn empty
    // is filled again first. `count` must be positive.
    int32_t draw(int32_t count, QRandomGenerator &random)
    {
        if (FJokePool.isEmpty())
            fill(count);
        return FJokePool.takeAt(int(random.bounded(qsizetype(FJokePool.size()))));
    }

    const QList<int32_t> &pool() const { return FJokePool; }

private:
    QList<int32_t> FJokePool;
};
