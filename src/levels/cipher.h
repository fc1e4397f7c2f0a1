// The file cipher of the level files and the hi-score file: an autokey stream cipher over bytes
// with a 16-bit running key, applied to chunks of 249 bytes that each start again from the
// initial key. An enciphered file has exactly as many bytes as its plain text, and no header.
//
// No reader or writer touches an enciphered file directly: plain text passes through the scratch
// file "KS3.TMP". To write, put the plain text into KS3.TMP, call EncipherTmpInto and erase
// KS3.TMP; to read, call DecipherIntoTmp, read KS3.TMP and erase it.
//
// The cipher only keeps the files from being read or edited by hand; it protects no secret.
#pragma once

#include "console/files.h"

#include <cstdint>
#include <string>
#include <string_view>

// The initial keys of the two file families and the constants of the key update. Files can be
// read back only by a build with the same values.
constexpr uint16_t LEVEL_FILE_KEY = 0x4B33;
constexpr uint16_t HISCORE_FILE_KEY = 0xD21E;
constexpr uint16_t CIPHER_MULTIPLIER = 0x6F65;
constexpr uint16_t CIPHER_ADDEND = 0x3A71;

// Bytes processed from one initial key; the key restarts at every chunk.
constexpr int CIPHER_CHUNK = 249;
// The largest file the conversions handle (its size is a 16-bit count).
constexpr int CIPHER_MAX_FILE = 65535;

constexpr std::string_view TMP_FILE = "KS3.TMP";

inline uint16_t FileKey(bool hiScoreKey) {
    return hiScoreKey ? HISCORE_FILE_KEY : LEVEL_FILE_KEY;
}

// One run of the cipher from key over the whole text (meant for texts of up to 255 bytes; the
// files are converted chunk by chunk with these). The result has the length of the text.
std::string EncipherString(std::string_view text, uint16_t key);
std::string DecipherString(std::string_view text, uint16_t key);

// Whole texts chunk by chunk, as the file conversions do.
std::string EncipherFileText(std::string_view plain, uint16_t key);
std::string DecipherFileText(std::string_view enciphered, uint16_t key);

// Reads KS3.TMP and writes its enciphered form to target (created or replaced). Failures are
// shown with the file-error box: an unreadable KS3.TMP leaves the target untouched, and a failed
// write leaves the old target in place. KS3.TMP stays for the caller to erase. Returns IO_OK, or
// the code of the failure already shown, so a caller can tell whether the target was written.
int EncipherTmpInto(bool hiScoreKey, std::string_view target);

// Reads source and writes its deciphered form to KS3.TMP (created or replaced). When source
// cannot be read, KS3.TMP is left empty and the error shown; when KS3.TMP cannot be written, that
// is shown. A file larger than CIPHER_MAX_FILE counts as unreadable (a read error). Returns IO_OK,
// or the code of the failure already shown (KS3.TMP then holds nothing of source).
int DecipherIntoTmp(bool hiScoreKey, std::string_view source);

// The whole read: source deciphered through KS3.TMP into plain, and KS3.TMP erased. Failures are
// shown with the file-error box, and the first one is returned with the name of the file that
// failed: the source that could not be read, or KS3.TMP that could not be written or read
// (KS3.TMP then stays, if it is there at all). plain is empty after a failure.
FileResult ReadDeciphered(bool hiScoreKey, std::string_view source, std::string& plain);

// The whole write: plain put into KS3.TMP, enciphered into target and KS3.TMP erased. Failures
// are shown with the file-error box; returns IO_OK, or the code of the failure (nothing of plain
// reached target when KS3.TMP could not be written).
int WriteEnciphered(bool hiScoreKey, std::string_view target, std::string_view plain);
