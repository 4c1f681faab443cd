// SPDX-License-Identifier: ISC
// The C interface's keyring: the library's keyring state, with its keys or
// the failure of the key argument that kept it from them, which every
// verification with it gives where the run order has that key step.
#pragma once

#include <memory>
#include <string>

#include "run/keyring.hpp"
#include "upverify/upverify.h"

struct upverify_keyring {
    std::shared_ptr<const upverify::KeyringState> state;
    std::string failure_text;  // the rendering of its failure, when it failed
};
