// The Windows build's stand-in for libsndfile, over the tree's WAV reader and writer.
#include <sndfile.h>

#include <new>

#include "fileformats/Wav.h"

// Defines the handle type the sndfile API declares. One object holds both a reader and a writer,
// and writing decides which of them the calls use. sf_close deletes it.
struct SNDFILE {
    bool writing = false;
    fileformats::WavReader reader;
    fileformats::WavWriter writer;
};

namespace {

using fileformats::WavError;

// The error of the most recent sf_open, which sf_error(nullptr) returns. It is one value for the
// whole process, reset at the start of each sf_open.
int openError = SF_ERR_NO_ERROR;

int errorNumber(WavError error) {
    switch (error) {
    case WavError::none:
        return SF_ERR_NO_ERROR;
    case WavError::unrecognisedFormat:
        return SF_ERR_UNRECOGNISED_FORMAT;
    case WavError::system:
        return SF_ERR_SYSTEM;
    case WavError::malformedFile:
        return SF_ERR_MALFORMED_FILE;
    case WavError::unsupportedEncoding:
        return SF_ERR_UNSUPPORTED_ENCODING;
    }
    // Reached only by a value outside the listed cases, which is then reported as a system error.
    return SF_ERR_SYSTEM;
}

SNDFILE* fail(SNDFILE* file, int error) {
    delete file;
    openError = error;
    return nullptr;
}

} // namespace

SNDFILE* sf_open(const char* path, int mode, SF_INFO* info) {
    openError = SF_ERR_NO_ERROR;
    if (path == nullptr || info == nullptr || (mode != SFM_READ && mode != SFM_WRITE)) {
        return fail(nullptr, SF_ERR_SYSTEM);
    }
    // Only float WAV can be written. For example, SF_FORMAT_WAV | SF_FORMAT_PCM_16 is refused with
    // an unsupported-encoding error before any file is created.
    if (mode == SFM_WRITE && info->format != (SF_FORMAT_WAV | SF_FORMAT_FLOAT)) {
        return fail(nullptr, SF_ERR_UNSUPPORTED_ENCODING);
    }
    // The non-throwing new turns a failed allocation into an error code, so no exception leaves
    // these C-style functions.
    SNDFILE* file = new (std::nothrow) SNDFILE;
    if (file == nullptr) {
        return fail(nullptr, SF_ERR_SYSTEM);
    }
    file->writing = mode == SFM_WRITE;
    if (file->writing) {
        const WavError error = file->writer.open(path, info->channels, info->samplerate);
        return error == WavError::none ? file : fail(file, errorNumber(error));
    }
    const WavError error = file->reader.open(path);
    if (error != WavError::none) {
        return fail(file, errorNumber(error));
    }
    *info = SF_INFO{};
    info->frames = file->reader.frames();
    info->samplerate = file->reader.sampleRate();
    info->channels = file->reader.channels();
    // Any encoding other than 32-bit float is reported as 16-bit PCM.
    info->format = SF_FORMAT_WAV | (file->reader.encoding() == fileformats::WavEncoding::float32
                                        ? SF_FORMAT_FLOAT
                                        : SF_FORMAT_PCM_16);
    info->seekable = 1;
    return file;
}

sf_count_t sf_readf_float(SNDFILE* file, float* frames, sf_count_t count) {
    // A null handle, or a handle used in the wrong direction, reads 0 frames, which callers cannot
    // tell apart from end of file.
    if (file == nullptr || file->writing) {
        return 0;
    }
    return file->reader.read(frames, count);
}

sf_count_t sf_writef_float(SNDFILE* file, const float* frames, sf_count_t count) {
    if (file == nullptr || !file->writing) {
        return 0;
    }
    return file->writer.write(frames, count);
}

int sf_close(SNDFILE* file) {
    if (file == nullptr) {
        return SF_ERR_SYSTEM;
    }
    const int result =
        file->writing ? errorNumber(file->writer.close()) : errorNumber(file->reader.error());
    delete file;
    return result;
}

int sf_error(SNDFILE* file) {
    if (file == nullptr) {
        return openError;
    }
    // For an open file, its own reader's or writer's error replaces the value kept from sf_open.
    return errorNumber(file->writing ? file->writer.error() : file->reader.error());
}

const char* sf_error_number(int error) {
    switch (error) {
    case SF_ERR_NO_ERROR:
        return fileformats::wavErrorText(WavError::none);
    case SF_ERR_UNRECOGNISED_FORMAT:
        return fileformats::wavErrorText(WavError::unrecognisedFormat);
    case SF_ERR_SYSTEM:
        return fileformats::wavErrorText(WavError::system);
    case SF_ERR_MALFORMED_FILE:
        return fileformats::wavErrorText(WavError::malformedFile);
    case SF_ERR_UNSUPPORTED_ENCODING:
        return fileformats::wavErrorText(WavError::unsupportedEncoding);
    default:
        // Any code not listed above, including negative ones, gets this fixed text.
        return "Unknown error.";
    }
}

const char* sf_strerror(SNDFILE* file) {
    // sf_strerror(nullptr) gives the text for the last sf_open's error.
    return sf_error_number(sf_error(file));
}
