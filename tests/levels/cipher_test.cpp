/*
 * Checks the cipher of the level and high-score files, first on strings in memory, then on whole
 * files that pass through the scratch file KS3.TMP. The string tests pin down the byte rule and
 * its inverse. The file tests write a plain or enciphered file, run EncipherTmpInto or
 * DecipherIntoTmp and compare bytes; there false goes with LEVEL_FILE_KEY and true with
 * HISCORE_FILE_KEY. The failure tests also read the messages gathered by CollectErrorBoxes and
 * check what is left on disk.
 */
#include "levels/cipher.h"

#include "error_boxes.h"
#include "harness.h"

#include <filesystem>
#include <random>

namespace {

std::string RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xFF);
    return s;
}

TEST(Cipher, StringsRoundTripForEveryLengthAndBothKeys) {
    for (uint16_t key : {LEVEL_FILE_KEY, HISCORE_FILE_KEY}) {
        for (size_t n = 0; n <= 255; ++n) {
            // The seed follows from length and key, so a failing length gets the same bytes on the
            // next run.
            std::string plain = RandomBytes(n, static_cast<uint32_t>(n + key));
            std::string enciphered = EncipherString(plain, key);
            ASSERT_EQ(enciphered.size(), n);
            ASSERT_EQ(DecipherString(enciphered, key), plain) << "length " << n;
            // An empty string equals its enciphered form, and a very short one could do so by
            // chance.
            if (n >= 8) {
                EXPECT_NE(enciphered, plain);
            }
        }
    }
}

TEST(Cipher, MaskIsTheKeysHighByteAndTheKeyFeedsOnTheEncipheredByte) {
    const uint16_t k0 = LEVEL_FILE_KEY;
    const std::string plain = "KS3";
    uint16_t k = k0;
    std::string expected;
    for (char ch : plain) {
        uint8_t c = static_cast<uint8_t>(static_cast<uint8_t>(ch) ^ (k >> 8));
        expected += static_cast<char>(c);
        // The sum takes c, not the plain byte, so deciphering can rebuild the same key sequence
        // from the enciphered bytes alone. The cast keeps the low 16 bits.
        k = static_cast<uint16_t>((c + k) * CIPHER_MULTIPLIER + CIPHER_ADDEND);
    }
    EXPECT_EQ(EncipherString(plain, k0), expected);
    // A different initial key changes the very first byte.
    EXPECT_NE(EncipherString("K", LEVEL_FILE_KEY), EncipherString("K", HISCORE_FILE_KEY));
}

class CipherFileTest : public FileTest {};

TEST_F(CipherFileTest, FileIsEncipheredIn249ByteChunksFromTheInitialKey) {
    // 500 bytes make two full chunks and a rest of 2 bytes at offset 498, so both the key restart
    // and a short last chunk are covered.
    std::string plain = RandomBytes(500, 7);
    PutFile("KS3.TMP", plain);
    EncipherTmpInto(false, "A.LVL");
    std::string file = GetFile("A.LVL");
    ASSERT_EQ(file.size(), 500u);
    EXPECT_EQ(file.substr(0, 249), EncipherString(plain.substr(0, 249), LEVEL_FILE_KEY));
    EXPECT_EQ(file.substr(249, 249), EncipherString(plain.substr(249, 249), LEVEL_FILE_KEY));
    EXPECT_EQ(file.substr(498), EncipherString(plain.substr(498), LEVEL_FILE_KEY));
    // Byte 250 is processed exactly like byte 1.
    EXPECT_EQ(file[249] ^ plain[249], file[0] ^ plain[0]);
    EXPECT_EQ(GetFile("KS3.TMP"), plain) << "the scratch file is the caller's to erase";

    // With the scratch file gone, the plain text below can only come from deciphering A.LVL.
    std::filesystem::remove("KS3.TMP");
    DecipherIntoTmp(false, "A.LVL");
    EXPECT_EQ(GetFile("KS3.TMP"), plain);
}

TEST_F(CipherFileTest, LineEndsAndByte26AreTransformedLikeAnyByte) {
    // 16 + 300 + 1 = 317 bytes, so the data also crosses the 249-byte chunk border.
    std::string plain =
        std::string("KS3HISCORES\r\n\x1A\r\n", 16) + std::string(300, '\x1A') + "\r";
    PutFile("KS3.TMP", plain);
    EncipherTmpInto(true, "KS3.HIS");
    std::string file = GetFile("KS3.HIS");
    EXPECT_EQ(file.size(), plain.size());
    EXPECT_EQ(file, EncipherFileText(plain, HISCORE_FILE_KEY));
    DecipherIntoTmp(true, "KS3.HIS");
    EXPECT_EQ(GetFile("KS3.TMP"), plain);
}

TEST_F(CipherFileTest, EmptyFilesStayEmpty) {
    PutFile("KS3.TMP", "");
    EncipherTmpInto(false, "E.LVL");
    EXPECT_TRUE(std::filesystem::exists("E.LVL"));
    EXPECT_EQ(GetFile("E.LVL"), "");
    PutFile("KS3.TMP", "stale");
    DecipherIntoTmp(false, "E.LVL");
    EXPECT_EQ(GetFile("KS3.TMP"), "");
}

TEST_F(CipherFileTest, UnreadableScratchFileLeavesTheTargetUntouched) {
    PutFile("OLD.LVL", "old content");
    // The reference matters: boxes are appended to this vector later, and a copy would stay empty.
    auto& boxes = CollectErrorBoxes();
    std::filesystem::create_directory("KS3.TMP"); // cannot be read as a file
    EncipherTmpInto(false, "OLD.LVL");
    EXPECT_EQ(GetFile("OLD.LVL"), "old content");

    std::filesystem::remove("KS3.TMP"); // and now missing altogether
    EncipherTmpInto(false, "OLD.LVL");
    EXPECT_EQ(GetFile("OLD.LVL"), "old content");
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error: KS3.TMP", "Error: KS3.TMP"}));
}

TEST_F(CipherFileTest, MissingSourceEmptiesTheScratchFileAndIsReported) {
    PutFile("KS3.TMP", "KS3LEVEL\r\nstale level");
    auto& boxes = CollectErrorBoxes();
    DecipherIntoTmp(false, "GONE.LVL");
    EXPECT_EQ(boxes, std::vector<std::string>{"Error: GONE.LVL"});
    EXPECT_EQ(GetFile("KS3.TMP"), "");
}

TEST_F(CipherFileTest, OversizedSourceIsAReadError) {
    PutFile("BIG.LVL", std::string(CIPHER_MAX_FILE + 1, 'x'));
    PutFile("KS3.TMP", "stale");
    auto& boxes = CollectErrorBoxes();
    DecipherIntoTmp(false, "BIG.LVL");
    EXPECT_EQ(boxes, std::vector<std::string>{"Error: BIG.LVL"});
    EXPECT_EQ(GetFile("KS3.TMP"), "");

    // The limit itself is still accepted: boxes keeps just its entry for BIG.LVL, and all
    // CIPHER_MAX_FILE bytes arrive.
    PutFile("MAX.LVL", std::string(CIPHER_MAX_FILE, 'x'));
    DecipherIntoTmp(false, "MAX.LVL");
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(GetFile("KS3.TMP").size(), static_cast<size_t>(CIPHER_MAX_FILE));
}

TEST_F(CipherFileTest, PlantedLinkUnderTheScratchNameIsReplacedNotFollowed) {
    PutFile("VICTIM", "precious");
    std::filesystem::create_symlink("VICTIM", "KS3.TMP");
    PutFile("A.LVL", EncipherFileText("KS3LEVEL\r\n", LEVEL_FILE_KEY));
    // Opening KS3.TMP for writing in place would follow the link and overwrite VICTIM, so the link
    // has to go before the text is written.
    DecipherIntoTmp(false, "A.LVL");
    EXPECT_EQ(GetFile("VICTIM"), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink("KS3.TMP"));
    EXPECT_EQ(GetFile("KS3.TMP"), "KS3LEVEL\r\n");
}

} // namespace
