/*
 * Exercises the variables dictionary through its typed get and set calls and through the
 * result-buffer calls kxedGetVar and kxedSetVar. Both routes reach the same process-wide values,
 * so a value set by one is read by the other. Tests that change a variable put it back, because
 * the defaults are checked as well.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "db/KxDbEntityData.h"
#include "ed/KxEdSysVars.h"
#include "rx/KxRxVariablesDictionary.h"

namespace {
TEST(Variables, TheModuleVariablesExistWithTheirDefaults) {
    // The fallback of -1 differs from the expected 0, so a 0 proves that the variable was found.
    // The next line shows that case does not matter in names.
    EXPECT_EQ(KxRxVariablesDictionary::getInt16(L"PURGEXREF", -1), 0);
    EXPECT_EQ(KxRxVariablesDictionary::getInt16(L"purgexref", -1), 0);
    EXPECT_EQ(KxRxVariablesDictionary::getInt16(L"ORDALISSUPPORT", -1), 1);
    EXPECT_EQ(KxRxVariablesDictionary::getInt16(L"*PURGESYSTEM", -1), 0);
    EXPECT_EQ(KxRxVariablesDictionary::getInt16(L"*PURGEANONBLOCKS", -1), 0);
    EXPECT_EQ(KxRxVariablesDictionary::getInt16(L"NOSUCHVAR", 42), 42);
    EXPECT_EQ(KxRxVariablesDictionary::getInt16(L"INSNAME", 42), 42);  // a text, not a number
}

TEST(Variables, SetChecksNameTypeAndRange) {
    EXPECT_EQ(KxRxVariablesDictionary::setInt16(L"*PURGESYSTEM", 1), Kxen::eOk);
    EXPECT_EQ(KxRxVariablesDictionary::getInt16(L"*PURGESYSTEM", 0), 1);
    EXPECT_EQ(KxRxVariablesDictionary::setInt16(L"*PURGESYSTEM", 0), Kxen::eOk);
    EXPECT_EQ(KxRxVariablesDictionary::setInt16(L"PURGEXREF", 2), Kxen::eInvalidInput);
    EXPECT_EQ(KxRxVariablesDictionary::setInt16(L"NOSUCHVAR", 1), Kxen::eKeyNotFound);
    EXPECT_EQ(KxRxVariablesDictionary::setInt16(L"INSNAME", 1), Kxen::eNotThatKindOfClass);
    // The refused 2 above must leave the old value in place.
    EXPECT_EQ(KxRxVariablesDictionary::getInt16(L"PURGEXREF", -1), 0);
}

TEST(Variables, GetVarHandsOverACopyTheCallerFrees) {
    ASSERT_EQ(KxRxVariablesDictionary::setString(L"INSNAME", L"DOOR"), Kxen::eOk);
    // The buffer itself is on the stack, so only the string it receives has to be freed.
    KxResBuf rb;
    ASSERT_EQ(kxedGetVar(L"INSNAME", &rb), RTNORM);
    ASSERT_EQ(rb.restype, RTSTR);
    EXPECT_STREQ(rb.resval.rstring, L"DOOR");
    std::free(rb.resval.rstring);  // the way the purge passes release it

    KxResBuf* fontalt = kxutNewRb(RTSTR);
    ASSERT_EQ(kxedGetVar(L"FONTALT", fontalt), RTNORM);
    EXPECT_NE(fontalt->resval.rstring, nullptr);
    ASSERT_EQ(kxedGetVar(L"FONTALT", fontalt), RTNORM);  // reusing the buffer frees the old text
    kxutRelRb(fontalt);

    KxResBuf num;
    ASSERT_EQ(kxedGetVar(L"ORDALISSUPPORT", &num), RTNORM);
    EXPECT_EQ(num.restype, RTSHORT);
    EXPECT_EQ(num.resval.rint, 1);
    EXPECT_EQ(kxedGetVar(L"NOSUCHVAR", &num), RTERROR);
    KxRxVariablesDictionary::setString(L"INSNAME", L"");
}

TEST(Variables, SetVarTakesFittingBuffersOnly) {
    KxResBuf v;
    v.restype = RTSHORT;
    v.resval.rint = 1;
    EXPECT_EQ(kxedSetVar(L"PURGEXREF", &v), RTNORM);
    EXPECT_EQ(KxRxVariablesDictionary::getInt16(L"PURGEXREF", -1), 1);
    // A known variable with a value out of range gives RTREJ; an unknown name gives RTERROR.
    v.resval.rint = 5;
    EXPECT_EQ(kxedSetVar(L"PURGEXREF", &v), RTREJ);
    // Zero would be in range, so this refusal comes from the buffer's type alone.
    v.restype = RTREAL;
    v.resval.rreal = 0;
    EXPECT_EQ(kxedSetVar(L"PURGEXREF", &v), RTREJ);
    EXPECT_EQ(kxedSetVar(L"NOSUCHVAR", &v), RTERROR);
    // Back to 0, which the other tests in this file expect.
    EXPECT_EQ(KxRxVariablesDictionary::setInt16(L"PURGEXREF", 0), Kxen::eOk);
}
}  // namespace
