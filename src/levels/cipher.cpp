#include "levels/cipher.h"

#include "console/files.h"
#include "console/widgets.h"

namespace {

// The key after a byte whose enciphered form is c.
uint16_t NextKey(uint16_t key, uint8_t c) {
    return static_cast<uint16_t>((c + key) * CIPHER_MULTIPLIER + CIPHER_ADDEND);
}

std::string Transform(std::string_view text, uint16_t key, bool encipher) {
    std::string out(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t in = static_cast<uint8_t>(text[i]);
        uint8_t result = static_cast<uint8_t>(in ^ (key >> 8));
        out[i] = static_cast<char>(result);
        key = NextKey(key, encipher ? result : in);
    }
    return out;
}

std::string TransformChunks(std::string_view text, uint16_t key, bool encipher) {
    std::string out;
    out.reserve(text.size());
    for (size_t start = 0; start < text.size(); start += CIPHER_CHUNK)
        out += Transform(text.substr(start, CIPHER_CHUNK), key, encipher);
    return out;
}

// Reads a whole file of at most CIPHER_MAX_FILE bytes; a bigger one is a read error.
int ReadConvertible(std::string_view name, std::string& data) {
    return ReadWholeFile(name, data, static_cast<size_t>(CIPHER_MAX_FILE));
}

} // namespace

std::string EncipherString(std::string_view text, uint16_t key) {
    return Transform(text, key, true);
}

std::string DecipherString(std::string_view text, uint16_t key) {
    return Transform(text, key, false);
}

std::string EncipherFileText(std::string_view plain, uint16_t key) {
    return TransformChunks(plain, key, true);
}

std::string DecipherFileText(std::string_view enciphered, uint16_t key) {
    return TransformChunks(enciphered, key, false);
}

int EncipherTmpInto(bool hiScoreKey, std::string_view target) {
    std::string plain;
    int code = ReadConvertible(TMP_FILE, plain);
    if (code != IO_OK) {
        ReportFileError(code, TMP_FILE);
        return code;
    }
    code = WriteWholeFile(target, EncipherFileText(plain, FileKey(hiScoreKey)));
    if (code != IO_OK) ReportFileError(code, target);
    return code;
}

namespace {

// DecipherIntoTmp, giving the failure it reported: KS3.TMP not written, or the source not read.
FileResult DecipherReporting(bool hiScoreKey, std::string_view source) {
    std::string enciphered;
    int readCode = ReadConvertible(source, enciphered);
    // A failed read still replaces KS3.TMP, with nothing, so that a stale scratch file is never
    // taken for this file's content.
    std::string plain = readCode == IO_OK ? DecipherFileText(enciphered, FileKey(hiScoreKey)) : "";
    int code = WriteWholeFile(TMP_FILE, plain);
    if (code != IO_OK) {
        EraseFile(TMP_FILE); // a stale scratch file must not pass for this one
        ReportFileError(code, TMP_FILE);
        return {code, std::string(TMP_FILE)};
    }
    if (readCode != IO_OK) {
        ReportFileError(readCode, source);
        return {readCode, std::string(source)};
    }
    return {};
}

} // namespace

int DecipherIntoTmp(bool hiScoreKey, std::string_view source) {
    return DecipherReporting(hiScoreKey, source).code;
}

FileResult ReadDeciphered(bool hiScoreKey, std::string_view source, std::string& plain) {
    FileResult result = DecipherReporting(hiScoreKey, source);
    // The reader's side: KS3.TMP is opened whatever the conversion reported.
    int code = ReadConvertible(TMP_FILE, plain);
    if (code != IO_OK) {
        ReportFileError(code, TMP_FILE);
        plain.clear();
        return result.code != IO_OK ? result : FileResult{code, std::string(TMP_FILE)};
    }
    EraseFile(TMP_FILE);
    if (result.code != IO_OK) plain.clear();
    return result;
}

int WriteEnciphered(bool hiScoreKey, std::string_view target, std::string_view plain) {
    int code = WriteWholeFile(TMP_FILE, plain);
    if (code != IO_OK) {
        ReportFileError(code, TMP_FILE);
        return code;
    }
    code = EncipherTmpInto(hiScoreKey, target);
    EraseFile(TMP_FILE);
    return code;
}
