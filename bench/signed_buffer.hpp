// SPDX-License-Identifier: ISC
// A valid signed 1 KiB buffer: the key argument, the data and the signature
// file text, as bench-sign makes them for a file. Made with the tests'
// signer (upverify_fixtures).
#pragma once

#include <sodium.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/base64.hpp"
#include "support/signer.hpp"

namespace upverify::bench {

struct SignedBuffer {
    std::string key_argument;
    std::vector<std::uint8_t> data = std::vector<std::uint8_t>(1024);
    std::string signature_file;

    SignedBuffer() {
        if (sodium_init() < 0) std::abort();
        randombytes_buf(data.data(), data.size());
        const auto key = test::TestKeyPair::from_byte(0x42);
        key_argument = test::base64(test::key_text(key.key_parts()));
        signature_file =
            test::base64(test::signature_text(test::sign_minisign(key, data, "trusted comment: benchmark input"))) +
            "\n";
    }
};

}  // namespace upverify::bench
