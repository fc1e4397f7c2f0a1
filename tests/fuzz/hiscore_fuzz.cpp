// libFuzzer target over reading the hi-score file (KS3.HIS): its deciphered text, and the input
// taken as plain text too. Whatever the file holds, the table has ten well-formed entries, it is
// saved as it was read, and a new score entered into it lands in a well-formed table.
#include "fuzz_checks.h"
#include "levels/cipher.h"
#include "setup/hiscores.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

void CheckTable(const HiScoreTable& table) {
    for (const std::string& entry : table.entries) {
        Check(entry.size() == HISCORE_ENTRY_LENGTH, "an entry that is not 37 characters");
        int score = -1;
        Check(entry == EMPTY_HISCORE_ENTRY || ParseHiScoreEntry(entry, score),
              "an entry that is neither empty nor a score");
    }
    Check(ParseHiScoreFileText(HiScoreFileText(table)).entries == table.entries,
          "the table is not saved as read");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string plain = DecipherFileText(input, HISCORE_FILE_KEY);
    for (std::string_view text : {std::string_view(plain), input}) {
        HiScoreTable table = ParseHiScoreFileText(text);
        CheckTable(table);
        // A score from the input's first bytes, entered as at the end of an attempt.
        int16_t score = size >= 2 ? static_cast<int16_t>(data[0] | data[1] << 8) : 0;
        int place = InsertHiScore(table, score, "01/02/27");
        Check(place >= 0 && place <= HISCORE_PLACES, "a place outside 0-10");
        int entered = -1;
        if (place > 0)
            Check(ParseHiScoreEntry(table.entries[static_cast<size_t>(place - 1)], entered) &&
                      entered == score,
                  "the new entry does not hold the score");
        CheckTable(table);
    }
    return 0;
}
