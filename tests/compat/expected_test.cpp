// SPDX-License-Identifier: ISC
// The small expected of src/compat/expected.hpp, which the WebAssembly build
// compiles the library with, held to the standard's std::expected: one table
// of what the library does with them, run over both.
#include "compat/expected.hpp"

#include <gtest/gtest.h>

#include <expected>
#include <memory>
#include <string>
#include <utility>
#include <variant>

namespace {

// Runs each typed test twice, once with the standard's types and once with the library's own, so a
// difference between the two shows as a failure in one instance only. Standard and Ours give both
// implementations the same two member names, and a test body reaches its types through TypeParam
// alone. The last test is apart from this and covers only the library's unexpected.
struct Standard {
    template <class T, class E>
    using expected = std::expected<T, E>;
    template <class E>
    using unexpected = std::unexpected<E>;
};
struct Ours {
    template <class T, class E>
    using expected = upverify::compat::expected<T, E>;
    template <class E>
    using unexpected = upverify::compat::unexpected<E>;
};

// Has no state: it exists to carry the type parameter, which the tests see as TypeParam.
template <class Impl>
class Expected : public testing::Test {};
using Implementations = testing::Types<Standard, Ours>;
TYPED_TEST_SUITE(Expected, Implementations);

// Without a default constructor, so an implementation that made an empty value first would not
// compile with it.
struct NoDefault {
    explicit NoDefault(int v) : value(v) {}
    int value;
};

TYPED_TEST(Expected, HoldsAValueOrAnError) {
    using E = typename TypeParam::template expected<std::string, int>;
    using U = typename TypeParam::template unexpected<int>;
    const E value = std::string("comment");
    ASSERT_TRUE(value.has_value());
    // The explicit cast works whether or not the conversion to bool is explicit.
    EXPECT_TRUE(static_cast<bool>(value));
    EXPECT_EQ(*value, "comment");
    EXPECT_EQ(value->size(), 7u);
    const E error = U(7);
    ASSERT_FALSE(error.has_value());
    EXPECT_FALSE(static_cast<bool>(error));
    EXPECT_EQ(error.error(), 7);
    EXPECT_EQ(error.value_or("other"), "other");
    EXPECT_EQ(value.value_or("other"), "comment");
    // The empty string is the value held, so the fallback is not taken.
    EXPECT_EQ(E().value_or("other"), "");  // a default-constructed value
}

TYPED_TEST(Expected, TakesAnErrorOfAnotherTypeItsErrorIsMadeFrom) {
    // As a step's FileError becomes the run's Failure, a variant.
    using Failure = std::variant<std::string, long>;
    using E = typename TypeParam::template expected<int, Failure>;
    // A named constant, so the conversion below has to copy the error; the temporary further down
    // may be moved from.
    const typename TypeParam::template unexpected<long> file_error(44L);
    const E copied = file_error;
    EXPECT_EQ(std::get<long>(copied.error()), 44L);
    const E moved = typename TypeParam::template unexpected<std::string>("refused");
    EXPECT_EQ(std::get<std::string>(moved.error()), "refused");
}

TYPED_TEST(Expected, MovesWhatCannotBeCopiedOrMadeEmpty) {
    using E = typename TypeParam::template expected<std::unique_ptr<NoDefault>, int>;
    E made = std::make_unique<NoDefault>(3);
    // unique_ptr has no copy constructor, so this compiles only if expected passes the move on to
    // its value.
    E taken = std::move(made);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ((*taken)->value, 3);
    // Dereferencing the moved expected yields an rvalue. Without std::move this would ask for a
    // copy of the unique_ptr and not compile.
    const std::unique_ptr<NoDefault> out = *std::move(taken);
    EXPECT_EQ(out->value, 3);
    E error = typename TypeParam::template unexpected<int>(5);
    EXPECT_EQ(std::move(error).error(), 5);
}

TYPED_TEST(Expected, OfVoidSaysOnlyWhetherItFailed) {
    using E = typename TypeParam::template expected<void, std::string>;
    const E ok{};
    EXPECT_TRUE(ok.has_value());
    const E failed = typename TypeParam::template unexpected<std::string>("UnexpectedKeyId");
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(), "UnexpectedKeyId");
    // The return type is spelled out because the two returns have none in common: an unexpected,
    // and empty braces that stand for success.
    const auto step = [](bool pass) -> E {
        if (!pass) return typename TypeParam::template unexpected<std::string>("InvalidSignature");
        return {};
    };
    EXPECT_TRUE(step(true).has_value());
    EXPECT_EQ(step(false).error(), "InvalidSignature");
}

// With one type for both, the type cannot tell the states apart: a bare int must become the value,
// and only one wrapped in unexpected the error.
TYPED_TEST(Expected, HoldsAValueAndAnErrorOfTheSameType) {
    using E = typename TypeParam::template expected<int, int>;
    const E value = 1;
    const E error = typename TypeParam::template unexpected<int>(2);
    EXPECT_TRUE(value.has_value());
    EXPECT_EQ(*value, 1);
    EXPECT_FALSE(error.has_value());
    EXPECT_EQ(error.error(), 2);
}

TEST(Unexpected, DeducesItsType) {
    const upverify::compat::unexpected made(std::string("InvalidEncoding"));
    // error() on a constant object may return a const reference, so the qualifiers are removed
    // before comparing. A deduced const char* would fail here.
    static_assert(std::is_same_v<std::remove_cvref_t<decltype(made.error())>, std::string>);
    EXPECT_EQ(made.error(), "InvalidEncoding");
}

}  // namespace
