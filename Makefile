# Thin wrapper around CMake. `make run` shows a report of the example log,
# `make test` builds everything and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SANITIZE ?= 0
ifeq ($(SANITIZE),1)
  BUILD := build-sanitize
  # Unoptimised: exact sanitizer reports, and none of the false "may be used
  # uninitialized" warnings that GCC's optimiser gives for <regex> under them.
  CMAKE_FLAGS += -DVORNEX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
endif
EXAMPLE_DAY ?= 14/03

SETUP = sh tools/setup.sh
# The version as a build folder's generated header has it, for the scripts
# that check the programs: $(call version_of,FOLDER).
version_of = $(shell sed -n 's/^\#define VORNEX_VERSION "\(.*\)"$$/\1/p' $(1)/generated/version.h)

.PHONY: all build build-programs run test bench clean

all: build

# The build is shown in a line or two; CMake's and the compiler's output go to
# $(BUILD)/configure.log and build.log, and are shown when something fails.
define configure
	@mkdir -p $(BUILD)
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) $(1) >$(BUILD)/configure.log 2>&1 || \
	  { cat $(BUILD)/configure.log; exit 1; }
	@grep -h '^-- GoogleTest not found' $(BUILD)/configure.log | sed 's/^-- /build: /' || true
endef
define compile
	@echo "build: $(if $(1),$(1),everything) in $(BUILD)/"
	@cmake --build $(BUILD) -j $(JOBS) $(if $(1),--target $(1)) >$(BUILD)/build.log 2>&1 || \
	  { grep -v '^\[ *[0-9]*%\]' $(BUILD)/build.log; exit 1; }
endef

build:
	@$(SETUP) test
	$(call configure,-DVORNEX_UNIT_TESTS=ON)
	$(call compile)

# Only the programs `make run` runs; GoogleTest is not needed for them.
build-programs:
	@$(SETUP) run
	$(call configure,-DVORNEX_UNIT_TESTS=OFF)
	$(call compile,vornex vornex-pm vornex-view vornex-summary)

# The example log is copied into the build tree so that the report and the
# debug log land there, not in the source tree (`example`). `run` then shows
# the report through vornex-view (and so through $$PAGER or less on a
# terminal); the targets that only need the report take `example`, so that
# none of them waits in the pager.
.PHONY: example
example: build-programs
	@mkdir -p $(BUILD)/example
	@cp examples/T-MAIL.LOG $(BUILD)/example/T-MAIL.LOG
	@cd $(BUILD)/example && ../vornex -T$(EXAMPLE_DAY) -D T-MAIL.LOG; echo "Exit status: $$?"

run: example
	@if [ -f $(BUILD)/example/T-MAIL.VRX ]; then $(BUILD)/vornex-view $(BUILD)/example/T-MAIL.VRX; fi

test: build
	@cd $(BUILD) && ctest --output-on-failure --progress -j $(JOBS)

# The fuzz targets (clang's libFuzzer, with the sanitizers), each in turn for
# FUZZ_SECONDS from the seed corpus, the regressions and its dictionary. New
# inputs go to $(FUZZ_BUILD)/corpus-NAME, a fault to $(FUZZ_BUILD)/crash-*,
# the fuzzer's own output to $(FUZZ_BUILD)/NAME.log.
FUZZ_SECONDS ?= 60
# Inputs of at most 4 KiB, libFuzzer's own default for a new corpus: a log
# that fills the reader's small buffer a few times over. The corpus has grown
# longer inputs, which would otherwise raise the limit and slow every run.
FUZZ_MAX_LEN ?= 4096
FUZZ_BUILD ?= build-fuzz
FUZZ_TARGETS ?= log args summary

.PHONY: fuzz
fuzz:
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DVORNEX_FUZZ=ON -DVORNEX_SANITIZE=ON \
	  -DBUILD_TESTING=OFF >/dev/null
	@echo "build: the fuzz targets in $(FUZZ_BUILD)/"
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(foreach t,$(FUZZ_TARGETS),vornex_$(t)_fuzzer) \
	  >$(FUZZ_BUILD)/build.log 2>&1 || { grep -v '^\[ *[0-9]*%\]' $(FUZZ_BUILD)/build.log; exit 1; }
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus-$$t; \
	  echo "fuzz: $$t for $(FUZZ_SECONDS) s"; \
	  if ! $(FUZZ_BUILD)/fuzz/vornex_$${t}_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=$(FUZZ_MAX_LEN) -print_final_stats=1 \
	      -dict=fuzz/$$t.dict -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus-$$t fuzz/corpus/$$t \
	      $$(test -d fuzz/regressions/$$t && echo fuzz/regressions/$$t) >$(FUZZ_BUILD)/$$t.log 2>&1; then \
	    tail -n 60 $(FUZZ_BUILD)/$$t.log; exit 1; \
	  fi; \
	  grep -E '^(Done|stat::)' $(FUZZ_BUILD)/$$t.log; \
	done

bench: build
	@bash bench/bench.sh $(BUILD)

# The pass over other days on threads under ThreadSanitizer: the reader's
# paths tests (every fixture and generated log on 1 to 4 threads), then
# vornex-pm over a generated log of a few MiB read from its file on 1 and on
# 2 to 4 threads, whose console and report must be the same.
TSAN_BUILD ?= build-tsan
.PHONY: test-tsan
test-tsan:
	@$(SETUP) test tsan
	@$(MAKE) --no-print-directory build BUILD=$(TSAN_BUILD) \
	  CMAKE_FLAGS="$(CMAKE_FLAGS) -DVORNEX_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo"
	@cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  ./vornex_tests --gtest_filter='ReaderPathsTest.*:Chunk*' --gtest_brief=1
	@TSAN_OPTIONS="halt_on_error=1" bash tests/threads/check_threads.sh $(TSAN_BUILD)

# Installation: `make install PREFIX=/usr/local` (DESTDIR works too) puts the
# programs, stripped, in PREFIX/bin, the manual pages in PREFIX/share/man/man1,
# the nightly job in PREFIX/share/vornex and the documents in
# PREFIX/share/doc/vornex; `make package` builds the Debian package
# $(BUILD)/vornex_VERSION_ARCH.deb. test-install and test-package check both;
# test-package runs lintian on the package and fails on any error or warning
# (and installs it with dpkg -i when run as root in CI).
PREFIX ?= /usr/local

.PHONY: install package test-install test-package
install: build-programs
	@cmake --install $(BUILD) --prefix $(PREFIX) --strip

package: build-programs
	@$(SETUP) package
	@cd $(BUILD) && cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; exit 1; }
	@ls -t $(BUILD)/vornex_*.deb | head -n 1

test-install: build-programs
	@$(SETUP) test package
	@prefix=$$(mktemp -d) && $(MAKE) --no-print-directory install PREFIX=$$prefix >/dev/null && \
	  VORNEX_VERSION=$(call version_of,$(BUILD)) bash tests/install/check_install.sh $$prefix; status=$$?; rm -rf $$prefix; \
	  exit $$status

test-package: package
	@$(SETUP) test package
	@VORNEX_VERSION=$(call version_of,$(BUILD)) bash tests/install/check_package.sh $$(ls -t $(BUILD)/vornex_*.deb | head -n 1)

# The report of `make run` as a web page in headless Chromium: test-page checks
# that the page shows the report's text and keeps its columns; screenshot
# writes $(BUILD)/example/T-MAIL.png of it. test-page checks the summary's page
# too, of a month of a generated log and of the example log's days, and the
# archive's index of it, at 1100 and 390 px, light and dark; screenshot draws
# that month's page at 1100 and at 390 px: SUMMARY.png and SUMMARY-phone.png
# (docs/summary.png and docs/summary-phone.png are copies of them).
.PHONY: test-page screenshot
test-page: example
	@$(SETUP) page
	@bash tests/view/check_page.sh $(BUILD)/vornex-view $(BUILD)/example/T-MAIL.VRX
	$(call compile,vornex_gen_log)
	@$(BUILD)/bench/vornex_gen_log $(BUILD)/example/MONTH.LOG 1M 3 >/dev/null
	@bash tests/summary/check_page.sh $(BUILD)/vornex-summary $(BUILD)/example/MONTH.LOG 2026-12-25 --month 03
	@bash tests/summary/check_page.sh $(BUILD)/vornex-summary examples/T-MAIL.LOG 2026-03-15 --from 10/03 --to 14/03

screenshot: example
	@$(SETUP) page
	@$(BUILD)/vornex-view --html $(BUILD)/example/T-MAIL.VRX >$(BUILD)/example/T-MAIL.html
	@bash tests/view/chromium.sh --screenshot=$(abspath $(BUILD))/example/T-MAIL.png --window-size=760,1900 \
	  file://$(abspath $(BUILD))/example/T-MAIL.html && echo "screenshot: $(BUILD)/example/T-MAIL.png"
	$(call compile,vornex_gen_log)
	@$(BUILD)/bench/vornex_gen_log $(BUILD)/example/MONTHS.LOG 20M 1 >/dev/null
	@faketime '2026-02-25 12:00:00' $(BUILD)/vornex-summary --month 07 --format html --links \
	  -o $(BUILD)/example/SUMMARY.html $(BUILD)/example/MONTHS.LOG
	@bash tests/view/screenshot.sh $(BUILD)/example/SUMMARY.html 1100 1500 $(abspath $(BUILD))/example/SUMMARY.png && \
	  echo "screenshot: $(BUILD)/example/SUMMARY.png (the README's docs/summary.png)"
	@bash tests/view/screenshot.sh $(BUILD)/example/SUMMARY.html 390 1400 $(abspath $(BUILD))/example/SUMMARY-phone.png && \
	  echo "screenshot: $(BUILD)/example/SUMMARY-phone.png, 390 px wide (docs/summary-phone.png)"

# The Windows console programs, cross-built with mingw-w64 and linked
# statically: $(WINDOWS_BUILD)/vornex.exe, vornex-pm.exe, vornex-view.exe and vornex-summary.exe,
# and the .zip of them with the documents and NIGHTLY.CMD. test-windows runs
# the end-to-end cases and NIGHTLY.CMD on them under Wine.
WINDOWS_BUILD ?= build-windows

.PHONY: windows test-windows
windows:
	@$(SETUP) windows
	@mkdir -p $(WINDOWS_BUILD)
	@cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DBUILD_TESTING=OFF \
	  -DCMAKE_BUILD_TYPE=Release >$(WINDOWS_BUILD)/configure.log 2>&1 || { cat $(WINDOWS_BUILD)/configure.log; exit 1; }
	@echo "build: the Windows programs in $(WINDOWS_BUILD)/"
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target vornex vornex-pm vornex-view vornex-summary \
	  >$(WINDOWS_BUILD)/build.log 2>&1 || \
	  { grep -v '^\[ *[0-9]*%\]' $(WINDOWS_BUILD)/build.log; exit 1; }
	@cd $(WINDOWS_BUILD) && cpack -G ZIP >cpack.log 2>&1 || { cat cpack.log; exit 1; }
	@ls $(WINDOWS_BUILD)/vornex-*-win64.zip

test-windows: windows
	@VORNEX_VERSION=$(call version_of,$(WINDOWS_BUILD)) bash tests/install/test_windows.sh $(WINDOWS_BUILD)

clean:
	rm -rf build build-sanitize build-windows build-fuzz

