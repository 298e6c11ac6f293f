// Writes the seed corpora under fuzz/corpus/ (run once; the files are kept in the tree).
// Build and run it as fuzz/README.md says.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/defaults.h"
#include "database/directory_codec.h"
#include "database/records.h"
#include "link/link_packet.h"
#include "link/wire_image.h"

namespace fs = std::filesystem;
using namespace mt6;
using Bytes = std::vector<uint8_t>;

namespace {

fs::path root;

void put(const std::string& target, const std::string& name, const Bytes& b) {
    const fs::path dir = root / target;
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

void put(const std::string& target, const std::string& name, const std::string& s) {
    put(target, name, Bytes(s.begin(), s.end()));
}

Bytes imageBytes(const Database& db) {
    return Bytes(db.bytes(), db.bytes() + dbasesize);
}

// ---- data files

void dataFiles() {
    const Settings settings;
    Database db{};
    ClearDatabase(db, settings, false);
    put("data_file_fuzz", "cleared.dat", imageBytes(db));

    Database basic{};
    basic.gen.mode = 1;
    ClearDatabase(basic, settings, false);
    put("data_file_fuzz", "cleared_basic.dat", imageBytes(basic));

    // Directories with commands of several kinds, a line break and TAP text.
    Database dirs = db;
    WriteDirectory(dirs.dir[0], {{{'P', "5551234"}, {'V', ""}}, {{'W', "10"}}});
    WriteDirectory(dirs.dir[1], {{{'H', "12P&3"}, {'V', ""}}});
    WriteDirectory(dirs.dir[2], {{{'P', "1"}}, {}, {{'V', ""}}});
    put("data_file_fuzz", "directories.dat", imageBytes(dirs));

    // The start-up load takes a short file as far as it goes.
    put("data_file_fuzz", "short.dat", Bytes(db.bytes(), db.bytes() + 1600));
}

// ---- settings files

void configFiles() {
    put("config_file_fuzz", "com3.cfg", Bytes{2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    put("config_file_fuzz", "zero.cfg", Bytes(16, 0));
    put("config_file_fuzz", "short.cfg", Bytes{5});
    put("config_file_fuzz", "bad_port.cfg",
        Bytes{0x80, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
}

void iniFiles() {
    put("settings_file_fuzz", "full.ini",
        std::string(
            "; the bench\r\n[Ports]\r\nCOM1 = /dev/ttyUSB0 ; adapter\r\nCOM3=\"/dev/serial/by-id/a;b\"\r\n"
            "[CallSequence]\nNumber1=12223334444\nNumber2=15556667777\n[Link]\nTransferDigit=7\n"
            "[Cellphone]\nServiceCode=246810\n[Modem]\nDevice=/dev/ttyACM0\n"));
    put("settings_file_fuzz", "bad_values.ini",
        std::string("[Ports]\nCOM2=\nCOM4=\"/dev/x\n[CallSequence]\nNumber1=123\n[Link]\nTransferDigit=55\n"
                    "[Modem]\nDevice=\"/dev/y\" z\n"));
    put("settings_file_fuzz", "bad_lines.ini",
        std::string("\xEF\xBB\xBF[Ports\nCOM1 /dev/ttyS4\n=x\n# end\n"));
}

// ---- wave files

void le16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void le32(Bytes& b, uint32_t v) {
    le16(b, v & 0xFFFF);
    le16(b, v >> 16);
}
void id(Bytes& b, const char* s) {
    b.insert(b.end(), s, s + 4);
}

// A RIFF WAVE with an optional chunk before the format, and samples from `sample(i, channel)`.
template <class Sample>
Bytes wave(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, size_t frames, Sample sample,
           bool extensible = false, bool listChunk = false) {
    Bytes body;
    id(body, "WAVE");
    if (listChunk) {
        id(body, "LIST");
        le32(body, 5);
        body.insert(body.end(), {'I', 'N', 'F', 'O', 'x', 0});  // odd size, padded
    }
    id(body, "fmt ");
    le32(body, extensible ? 40 : 16);
    le16(body, extensible ? 0xFFFE : tag);
    le16(body, channels);
    le32(body, rate);
    const uint32_t width = (bits + 7u) / 8u;
    le32(body, rate * channels * width);
    le16(body, uint16_t(channels * width));
    le16(body, bits);
    if (extensible) {
        le16(body, 22);
        le16(body, bits);
        le32(body, 0);
        le16(body, tag);  // the subformat GUID's first two bytes
        body.insert(body.end(), 14, 0);
    }
    id(body, "data");
    le32(body, uint32_t(frames * channels * width));
    for (size_t i = 0; i < frames; ++i)
        for (uint16_t c = 0; c < channels; ++c) {
            const int64_t v = sample(i, c);
            for (uint32_t k = 0; k < width; ++k) body.push_back(uint8_t(uint64_t(v) >> (8 * k)));
        }
    Bytes out;
    id(out, "RIFF");
    le32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

void waveFiles() {
    auto tone = [](size_t i, double rate, double amplitude) {
        return std::lround(amplitude * std::sin(2 * M_PI * 440.0 * double(i) / rate));
    };
    put("wave_file_fuzz", "pcm16_8k_mono.wav",
        wave(1, 1, 8000, 16, 400, [&](size_t i, int) { return int64_t(tone(i, 8000, 12000)); }));
    put("wave_file_fuzz", "pcm8_11k_stereo.wav",
        wave(
            1, 2, 11025, 8, 300, [&](size_t i, int c) { return int64_t(128 + tone(i + c, 11025, 100)); },
            false, true));
    put("wave_file_fuzz", "pcm24_22k_mono.wav",
        wave(1, 1, 22050, 24, 200, [&](size_t i, int) { return int64_t(tone(i, 22050, 4000000)); }));
    put("wave_file_fuzz", "float32_16k_ext.wav",
        wave(
            3, 1, 16000, 32, 200,
            [&](size_t i, int) {
                float f = float(tone(i, 16000, 1000)) / 2000.0f;
                uint32_t bits;
                std::memcpy(&bits, &f, 4);
                return int64_t(bits);
            },
            true));
}

// ---- replies from the unit

const uint8_t kSeparator[] = {'|', 0xA5, 0x5A, '|'};

Bytes packet(MsgType type, uint16_t number = 0, const uint8_t* data = nullptr, size_t n = 0) {
    const LinkPacket p = LinkPacket::make(1, uint8_t(type), number, data, n);
    return Bytes(p.bytes.begin(), p.bytes.begin() + std::ptrdiff_t(p.length));
}

// Options byte, then the replies, each after its arrival byte (0: as it is).
Bytes transcript(uint8_t options, const std::vector<Bytes>& replies) {
    Bytes out{options};
    for (size_t i = 0; i < replies.size(); ++i) {
        if (i) out.insert(out.end(), std::begin(kSeparator), std::end(kSeparator));
        if (replies[i].empty()) continue;  // silence
        out.push_back(0);
        out.insert(out.end(), replies[i].begin(), replies[i].end());
    }
    return out;
}

void unitReplies() {
    const uint8_t version[kVersionDataSize] = {'M', 'T', '6', '-', '1', '0', '0', '2',
                                               '.', '5', '0', ' ', 0,   0,   0,   0};
    const Bytes versionReply = packet(MsgType::VersionQuery, 0, version, sizeof version);
    const Bytes ack = packet(MsgType::Ack);

    Database db{};
    ClearDatabase(db, Settings{}, false);
    const WireBytes wire = WireImage(db);
    Bytes second(kPacketDataSize, 0);
    std::memcpy(second.data(), wire.data() + kPacketDataSize, dbasesize - kPacketDataSize);
    const Bytes data0 = packet(MsgType::DataPacket, 0, wire.data(), kPacketDataSize);
    const Bytes data1 = packet(MsgType::DataPacket, 1, second.data(), kPacketDataSize);
    Bytes voice(kPacketDataSize);
    for (size_t i = 0; i < voice.size(); ++i) voice[i] = uint8_t(i * 37 + 11);
    const Bytes voice0 = packet(MsgType::DataPacket, 0, voice.data(), voice.size());

    // Read: version, ReadDatabase, two packets, EndLink. Write: link set-up, WriteDatabase,
    // two packets, EndLink. Voices: link set-up, ReadVoices, one packet, then the end Ack.
    put("unit_reply_fuzz", "all_good.bin",
        transcript(0, {versionReply, ack, data0, data1, {}, ack, ack, ack, ack, {}, ack, ack, voice0, ack}));
    // No version: three silences, then the link set-up answers.
    put("unit_reply_fuzz", "no_version.bin", transcript(0, {{}, {}, {}, ack, ack, data0, data1}));
    // The voice editor's link; the version reply comes with noise before it.
    Bytes noisy{0x00, 0xFF, 0x16, 0x02};
    noisy.insert(noisy.end(), versionReply.begin(), versionReply.end());
    put("unit_reply_fuzz", "voice_editor.bin", transcript(1, {noisy, ack, data0}));
    // A short reply where a data packet should be, and a packet with a broken CRC.
    Bytes broken = data0;
    broken[100] ^= 0x40;
    put("unit_reply_fuzz", "short_and_broken.bin", transcript(0, {versionReply, ack, ack, broken}));
}

// ---- AT answer lines

void atLines() {
    // The options byte (the commands' filter, bit 2 to move it on) and what the module sends.
    const struct {
        char options;
        const char* text;
    } answers[] = {
        {0, "AT\r\r\nOK\r\n"},
        {0, "AT+GMM\r\r\n+GMM: QV8100-CDMA2\r\n\r\nOK\r\n"},
        {0, "AT+GMR\r\r\n+GMR: S/W VER: QV210A 2004-03-11 PRL 17\r\nOK\r\n"},
        {0, "AT+CSS?\r\r\n+CSS: 2,B,4145\r\nOK\r\n"},
        {0, "AT+GSN\r\r\n+GSN: 9F0A1B2C\r\n+gsn: 05012345\r\nOK\r\n"},
        {0, "AT$QCPREV\r\r\n$QCPREV: 6\r\nOK\r\n"},
        {0, "$kwdir: 555123456789\r\n$KWMSID:  5557654321\r\nOK\r\n"},
        {4, "AT+CSQ?\r\r\n+CSQ: 31, 99\r\n+CSQ: -5,99\r\nERROR\r\n"},
        {1, "SPC UNLOCKED\r\nDIRECTORY WRITTEN\r\nMOBILE ID WRITTEN\r\nMODE CHANGED\r\n"},
    };
    int n = 0;
    for (const auto& a : answers)
        put("at_line_fuzz", "answer" + std::to_string(n++) + ".txt", std::string(1, a.options) + a.text);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FUZZ_CORPUS_DIR\n", argv[0]);
        return 2;
    }
    root = argv[1];
    dataFiles();
    configFiles();
    iniFiles();
    waveFiles();
    unitReplies();
    atLines();
    return 0;
}
