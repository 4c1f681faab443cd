// The whole library: include this to verify signed update files.
#pragma once

#include "upverify/buffer.hpp"
#include "upverify/envelope.hpp"
#include "upverify/failure.hpp"
#include "upverify/public_key.hpp"
#include "upverify/run.hpp"
#include "upverify/signature.hpp"
#include "upverify/verify.hpp"
