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

.PHONY: all build run test bench clean

all: build

build:
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The example log is copied into the build tree so that the report and the
# debug log land there, not in the source tree.
run: build
	@mkdir -p $(BUILD)/example
	@cp examples/T-MAIL.LOG $(BUILD)/example/T-MAIL.LOG
	@cd $(BUILD)/example && ../vornex -T$(EXAMPLE_DAY) -D T-MAIL.LOG; echo "Exit status: $$?"
	@if [ -f $(BUILD)/example/T-MAIL.VRX ]; then iconv -f CP437 -t UTF-8 $(BUILD)/example/T-MAIL.VRX; fi

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The fuzz targets (clang's libFuzzer, with the sanitizers), each in turn for
# FUZZ_SECONDS from the seed corpus, the regressions and its dictionary. New
# inputs go to $(FUZZ_BUILD)/corpus-NAME, a fault to $(FUZZ_BUILD)/crash-*,
# the fuzzer's own output to $(FUZZ_BUILD)/NAME.log.
FUZZ_SECONDS ?= 60
FUZZ_BUILD ?= build-fuzz
FUZZ_TARGETS ?= log args

.PHONY: fuzz
fuzz:
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DVORNEX_FUZZ=ON -DVORNEX_SANITIZE=ON \
	  -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(foreach t,$(FUZZ_TARGETS),vornex_$(t)_fuzzer)
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus-$$t; \
	  echo "fuzz: $$t for $(FUZZ_SECONDS) s"; \
	  if ! $(FUZZ_BUILD)/fuzz/vornex_$${t}_fuzzer -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	      -dict=fuzz/$$t.dict -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus-$$t fuzz/corpus/$$t \
	      $$(test -d fuzz/regressions/$$t && echo fuzz/regressions/$$t) >$(FUZZ_BUILD)/$$t.log 2>&1; then \
	    tail -n 60 $(FUZZ_BUILD)/$$t.log; exit 1; \
	  fi; \
	  grep -E '^(Done|stat::)' $(FUZZ_BUILD)/$$t.log; \
	done

bench: build
	@bash bench/bench.sh $(BUILD)

# Installation: `make install PREFIX=/usr/local` (DESTDIR works too) puts the
# programs in PREFIX/bin, the manual page in PREFIX/share/man/man1 and the
# documents in PREFIX/share/doc/vornex; `make package` builds the Debian
# package $(BUILD)/vornex_VERSION_ARCH.deb. test-install and test-package check
# both (test-package also installs the .deb with dpkg -i when run as root in CI).
PREFIX ?= /usr/local

.PHONY: install package test-install test-package
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	@cd $(BUILD) && cpack -G DEB

test-install: build
	@prefix=$$(mktemp -d) && $(MAKE) --no-print-directory install PREFIX=$$prefix >/dev/null && \
	  bash tests/install/check_install.sh $$prefix; status=$$?; rm -rf $$prefix; exit $$status

test-package: package
	@bash tests/install/check_package.sh $$(ls -t $(BUILD)/vornex_*.deb | head -n 1)

# The Windows console programs, cross-built with mingw-w64 and linked
# statically: $(WINDOWS_BUILD)/vornex.exe and vornex-pm.exe, and the .zip of
# both with the documents. test-windows runs the end-to-end cases on them
# under Wine.
WINDOWS_BUILD ?= build-windows

.PHONY: windows test-windows
windows:
	@cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DBUILD_TESTING=OFF \
	  -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target vornex vornex-pm
	@cd $(WINDOWS_BUILD) && cpack -G ZIP >/dev/null && ls vornex-*-win64.zip

test-windows: windows
	@bash tests/install/test_windows.sh $(WINDOWS_BUILD)

clean:
	rm -rf build build-sanitize build-windows build-fuzz
