#!/usr/bin/env bash
# Runs every test: the C++ tests through CTest, then the module's tests.
set -euo pipefail
cd "$(dirname "$0")/.."
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
node --test test/
