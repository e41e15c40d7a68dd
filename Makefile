# Thin wrapper around CMake. `make run` shows a report of the example log,
# `make test` builds everything and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SANITIZE ?= 0
ifeq ($(SANITIZE),1)
  BUILD := build-sanitize
  CMAKE_FLAGS += -DVORNEX_SANITIZE=ON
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

bench: build
	@echo "bench: not yet written"

clean:
	rm -rf build build-sanitize
