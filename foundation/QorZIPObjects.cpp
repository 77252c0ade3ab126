/*
 * Extracts one named entry of a zip archive into memory with libzip. The archive is opened anew on
 * each call and discarded afterwards, so nothing is ever written back. The method first checks
 * that the path names a regular file, then finds the entry and checks its directory record for
 * encryption, an unreadable compression method and size. It then reads the entry in 64 KiB chunks
 * and enforces the cap again on the bytes actually inflated. A bad archive raises
 * EFoundationError, while an entry that cannot be read comes back as the empty text.
 */
#include "QorZIPObjects.h"

#include "QorTypes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>

#include <memory>

namespace {

// zip_discard rather than zip_close, since the archive is only read.
struct ZipCloser {
    void operator()(zip_t* AZip) const { zip_discard(AZip); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* AFile) const { zip_fclose(AFile); }
};

[[noreturn]] void RaiseZipError(const std::string& AFileName, const char* AWhat)
{
    throw EFoundationError("Cannot read the zip archive \"" + AFileName + "\": " + AWhat);
}

// Turns a libzip error code into its message text through a temporary zip_error_t, which is
// released before raising.
[[noreturn]] void RaiseZipError(const std::string& AFileName, int ACode)
{
    zip_error_t error;
    zip_error_init_with_code(&error, ACode);
    std::string what = zip_error_strerror(&error);
    zip_error_fini(&error);
    RaiseZipError(AFileName, what.c_str());
}

} // namespace

// Only stores the name; the file is not touched until ExtractToString.
TZipFileExtractor::TZipFileExtractor(const std::string& AFileName) : FFileName(AFileName) { }

std::string TZipFileExtractor::ExtractToString(const std::string& AEntryName)
{
    // Opened here so that a pipe or a device given as the archive cannot block
    // the caller: only regular files reach the reader.
    const int fd = open(FFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        RaiseZipError(FFileName, std::strerror(errno));
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        RaiseZipError(FFileName, "not a file");
    }
    int openError = 0;
    // On success the archive owns fd and zip_discard closes it; on failure the descriptor is still
    // ours, hence the close before raising.
    std::unique_ptr<zip_t, ZipCloser> zip(zip_fdopen(fd, 0, &openError));
    if (!zip) {
        close(fd);
        RaiseZipError(FFileName, openError);
    }

    // A missing entry is not an error: the caller gets the empty text.
    const zip_int64_t index = zip_name_locate(zip.get(), AEntryName.c_str(), 0);
    if (index < 0)
        return {};

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0)
        RaiseZipError(FFileName, zip_error_strerror(zip_get_error(zip.get())));
    // Nothing ever asks for a password: an encrypted entry is as good as absent.
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        return {};
    // Only fields marked valid are trusted; an unknown method or size passes here and is judged
    // while reading.
    if ((stat.valid & ZIP_STAT_COMP_METHOD) &&
        !zip_compression_method_supported(static_cast<zip_int32_t>(stat.comp_method), 0))
        return {};
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > MaxEntrySize)
        return {};

    // Opening can still fail for encryption or compression that the stat did not report; those
    // codes mean "absent", and any other code raises.
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(index), 0));
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(zip.get()));
        if (code == ZIP_ER_ENCRNOTSUPP || code == ZIP_ER_COMPNOTSUPP || code == ZIP_ER_NOPASSWD ||
            code == ZIP_ER_WRONGPASSWD)
            return {};
        RaiseZipError(FFileName, code);
    }

    // The size in the directory may lie; the cap holds for what is actually inflated.
    std::string content;
    // When the size is unknown nothing is reserved; otherwise at most MaxEntrySize, since larger
    // sizes returned above.
    const uint64_t expected = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
    content.reserve(static_cast<size_t>(expected));
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
        if (got < 0)
            RaiseZipError(FFileName, zip_error_strerror(zip_file_get_error(file.get())));
        if (got == 0)
            break;
        // Checked before appending, so content never exceeds the cap: with 10 bytes left under
        // MaxEntrySize, a 64 KiB chunk makes the whole entry absent.
        if (content.size() + static_cast<uint64_t>(got) > MaxEntrySize)
            return {};
        content.append(buffer, static_cast<size_t>(got));
    }
    return content;
}
