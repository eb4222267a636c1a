// The key table against a plain sorted array that takes one insertion per line with the
// bisection search, on many random files full of duplicate keys.
#include "language/RVKLanguageUnit.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

class SortedArrayModel {
public:
    struct Entry {
        std::string Key;
        std::string Value;
        bool Used = false;
    };

    // The search as written: bisection until a probe compares equal.
    int Search(const std::string& key, bool& hit) const
    {
        int low = 0;
        int high = static_cast<int>(FEntries.size()) - 1;
        int middle = 0;
        int comparison = -1;
        while (comparison != 0 && low <= high) {
            middle = (low + high) / 2;
            int c = key.compare(FEntries[static_cast<std::size_t>(middle)].Key);
            comparison = c < 0 ? -1 : (c > 0 ? 1 : 0);
            if (comparison < 0)
                high = middle - 1;
            else if (comparison > 0)
                low = middle + 1;
        }
        if (low == middle + 1)
            ++middle;
        hit = comparison == 0;
        return middle;
    }

    void Insert(const std::string& key, const std::string& value)
    {
        bool hit = false;
        int at = Search(key, hit);
        FEntries.insert(FEntries.begin() + at, Entry { key, value });
    }

    std::vector<Entry> FEntries;
};

std::string RandomKey(std::mt19937& rng, const std::vector<std::string>& pool)
{
    return pool[rng() % pool.size()];
}

// A pool of a few short keys over a tiny alphabet, so that most lines repeat a key and
// distinct keys are often prefixes of each other. Some pools share a long common start,
// so that keys first differ, or end, anywhere up to some forty bytes in; bytes above
// 127 check that keys order as unsigned bytes.
std::vector<std::string> KeyPool(std::mt19937& rng)
{
    static const char letters[] = { 'A', 'B', 'a', 'b', '.', '0', '\xE4', '\x01' };
    std::string common;
    if (rng() % 3 == 0)
        common = std::string("MAINFORM.ITEMSLISTBOX.COLUMN0.X").substr(0, rng() % 32);
    std::vector<std::string> pool(1 + rng() % 5);
    for (std::string& key : pool) {
        key.resize(1 + rng() % 3 + (rng() % 4 == 0 ? rng() % 12 : 0));
        for (char& c : key)
            c = letters[rng() % sizeof letters];
        key = common + key;
    }
    return pool;
}

std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

void ExpectSameTable(const TLanguageKeyTable& table, const SortedArrayModel& model, int round)
{
    ASSERT_EQ(table.Count(), static_cast<int>(model.FEntries.size())) << "round " << round;
    for (int i = 0; i < table.Count(); ++i) {
        const SortedArrayModel::Entry& entry = model.FEntries[static_cast<std::size_t>(i)];
        ASSERT_EQ(table.Key(i).Str(), entry.Key) << "round " << round << " entry " << i;
        ASSERT_EQ(table.Value(i).Str(), entry.Value) << "round " << round << " entry " << i;
        ASSERT_EQ(table.Used(i), entry.Used) << "round " << round << " entry " << i;
    }
}

TEST(LanguageTableModel, RandomFilesMatchTheSortedArray)
{
    std::mt19937 rng(20261217);
    TempDir dir;
    static const char* lineEnds[] = { "\r\n", "\n", "\r" };
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::string> pool = KeyPool(rng);
        SortedArrayModel model;
        std::string text;
        int lines = static_cast<int>(rng() % (round % 10 == 0 ? 300 : 40));
        for (int line = 0; line < lines; ++line) {
            switch (rng() % 10) {
            case 0: text += "# comment " + std::to_string(line); break;
            case 1: text += "   "; break;
            default: {
                std::string key = RandomKey(rng, pool);
                std::string value = "v" + std::to_string(line);
                text += key + " " + value;
                model.Insert(Upper(key), value);
            }
            }
            text += lineEnds[rng() % 3];
        }
        auto file = std::make_unique<TLanguageFile>(BoundedString(dir.Write("r.lng", text).string()));
        ExpectSameTable(file->Items(), model, round);

        // Lookups of present and absent keys in any case, each marking what it finds.
        for (int probe = 0; probe < 6; ++probe) {
            std::string name = probe % 3 == 2 ? RandomKey(rng, KeyPool(rng)) : RandomKey(rng, pool);
            bool hit = false;
            int at = model.Search(Upper(name), hit);
            int index = -1;
            ASSERT_EQ(file->Items().Find(BoundedString(Upper(name)), index), hit) << "round " << round << " " << name;
            BoundedString got = file->GetString(BoundedString(name), "<default>");
            if (hit) {
                ASSERT_EQ(index, at) << "round " << round << " " << name;
                model.FEntries[static_cast<std::size_t>(at)].Used = true;
                ASSERT_EQ(got.Str(), model.FEntries[static_cast<std::size_t>(at)].Value);
            } else {
                ASSERT_EQ(got, "<default>");
            }
        }
        ExpectSameTable(file->Items(), model, round);
    }
}

// Longer runs than the files above reach: thousands of lines over a handful of keys,
// one key alone included, built straight into the table.
TEST(LanguageTableModel, LongRunsMatchTheSortedArray)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        std::vector<std::string> pool = round % 4 == 0 ? std::vector<std::string> { "A" } : KeyPool(rng);
        SortedArrayModel model;
        TLanguageKeyTable table;
        int lines = 1 + static_cast<int>(rng() % 3000);
        for (int line = 0; line < lines; ++line) {
            std::string key = Upper(RandomKey(rng, pool));
            std::string value = std::to_string(line);
            model.Insert(key, value);
            table.Add(BoundedString(key), BoundedString(value));
        }
        table.Finish();
        ExpectSameTable(table, model, round);
        for (const std::string& key : pool) {
            bool hit = false;
            int at = model.Search(Upper(key), hit);
            int index = -1;
            ASSERT_TRUE(table.Find(BoundedString(Upper(key)), index));
            ASSERT_EQ(index, at) << "round " << round;
        }
    }
}

} // namespace
