#!/bin/sh
# The long run of overkill's random-drawing test: thousands of seeded drawings of every kind, each
# checked by an independent reading of what it shows before and after. CI runs the first few hundred.
# Usage: bench/overkill_property.sh [seeds] [first seed] [build dir]
seeds=${1:-10000}
first=${2:-1}
build=${3:-build-test}
start=$(date +%s)
KX_OVERKILL_SEEDS=$seeds KX_OVERKILL_FIRST_SEED=$first "$build/bin/kxpurge_tests" \
    --gtest_filter='OverkillCoverage.RandomDrawingsShowTheSameAfterOverkill'
status=$?
echo "seeds $first..$((first + seeds - 1)): status $status in $(($(date +%s) - start)) s"
exit $status
