# Thin front for CMake: `make run` and `make test` are all a fresh machine needs.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test bench install package format clean
.PHONY: check check-gcc check-clang check-asan check-tsan check-format check-fuzz

all: build

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/zendry

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZENDRY_BENCH=ON -DZENDRY_TESTS=OFF >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@bash bench/run.sh build-bench

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	@cd $(BUILD) && cpack -G DEB

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# The checks that CI runs (.ci/run), each in a build folder of its own so that none rebuilds another's.
CLANG := -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
# Sanitizer builds: a little optimisation keeps the tests quick, line tables name the lines in a report.
SANITIZED := $(CLANG) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DZENDRY_WERROR=ON
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/.ci/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/.ci/tsan.supp
# The tests that run work on several threads: the threaded text copy, and the large documents saved and
# searched through it, and printing in parts (the rows that run no PDF tool: the sanitizer fails a fork),
# with the test programs that hold them.
TSAN_TARGETS ?= test_platform test_documents test_find test_print
TSAN_TESTS ?= [./](DocumentText|DocumentTextPieces|LargeDocuments|LargeFiles|LargeDocumentFindTest)\.|PrintParts\.SharesOutOnly
FUZZ_SECONDS ?= 60

# What CI runs (.ci/run); check-clang is left out, as check-asan's build is clang's.
check: check-format check-gcc check-asan check-tsan check-fuzz

# make test with warnings as errors.
check-gcc:
	@$(MAKE) --no-print-directory test CMAKE_FLAGS="$(CMAKE_FLAGS) -DZENDRY_WERROR=ON"

# Everything, benchmarks included, built by clang with warnings as errors, optimised as make test builds it.
check-clang: deps
	@cmake -S . -B build-clang $(CLANG) -DZENDRY_WERROR=ON -DZENDRY_BENCH=ON >/dev/null
	@cmake --build build-clang -j $(JOBS)

# Every test under AddressSanitizer and UndefinedBehaviorSanitizer. The build is clang's with warnings as
# errors, benchmarks included, so that CI needs no other clang build.
check-asan: deps
	@cmake -S . -B build-asan $(SANITIZED) -DZENDRY_SANITIZE=address,undefined -DZENDRY_BENCH=ON >/dev/null
	@$(SANITIZER_ENV) cmake --build build-asan -j $(JOBS)
	@cd build-asan && $(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The threaded tests under ThreadSanitizer.
check-tsan: deps
	@cmake -S . -B build-tsan $(SANITIZED) -DZENDRY_SANITIZE=thread >/dev/null
	@$(SANITIZER_ENV) cmake --build build-tsan -j $(JOBS) --target $(TSAN_TARGETS)
	@cd build-tsan && $(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen \
		ctest --output-on-failure -j $(JOBS) -R '$(TSAN_TESTS)' --no-tests=error

check-format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

# A short run of the RTF reader's fuzzer from the seed corpus; what it finds new stays in a temporary folder.
check-fuzz: deps
	@cmake -S . -B build-fuzz $(CLANG) -DZENDRY_FUZZ=ON -DZENDRY_TESTS=OFF -DZENDRY_WERROR=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target rtf_reader_fuzzer
	@found=$$(mktemp -d) && trap 'rm -rf "$$found"' EXIT && \
		build-fuzz/fuzz/rtf_reader_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
			-print_final_stats=1 -artifact_prefix=build-fuzz/ -dict=fuzz/rtf.dict "$$found" fuzz/corpus/rtf

clean:
	@rm -rf $(BUILD) build-bench build-clang build-asan build-tsan build-fuzz
