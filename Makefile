# Set-up, build, run and test in one place. Every target installs what is
# missing first, so a fresh Debian machine needs nothing else.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FILE ?= examples/frames-61.25.txt
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Warnings are errors in CI (CI=true there); local builds only show them.
WERROR ?= $(if $(filter-out false 0,$(CI)),ON,OFF)

.PHONY: all deps build run test format-check format sanitize-test bench tidy clean

all: build

deps:
	@./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DVARNEL_WERROR=$(WERROR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/varnel "$(FILE)"

# The whole suite on the normal build, then again built with AddressSanitizer
# and UndefinedBehaviorSanitizer (the sanitizers' options come from CMake).
test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	$(MAKE) sanitize-test

sanitize-test: deps
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Release -DVARNEL_SANITIZE=ON -DVARNEL_BUILD_BENCH=OFF -DVARNEL_WERROR=$(WERROR) $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	./scripts/run-benchmarks.sh $(BUILD_DIR)

# The sources as .clang-format lays them out; CI fails on a difference.
format-check: deps
	./scripts/check-format.sh

format: deps
	./scripts/check-format.sh --fix

# Static analysis with the checks in .clang-tidy; not part of CI.
tidy: build
	@./scripts/install-deps.sh --tidy
	./scripts/run-clang-tidy.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
