# make run   installs what is missing, builds, starts Fehdomat
# make test  installs what is missing, builds, runs every test
# make test SANITIZE=1   the same with AddressSanitizer and UBSan, in build-asan/
# make bench             builds and runs the benchmarks (release build)
# make screenshot        writes docs/screenshot.png

SANITIZE ?= 0
ifeq ($(SANITIZE),1)
BUILD ?= build-asan
CMAKE_FLAGS = -DFEHDOMAT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
else
BUILD ?= build
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo
endif
JOBS ?= 2

.PHONY: deps build run test bench screenshot clean

deps:
	@tools/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/window/fehdomat

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	QT_QPA_PLATFORM=offscreen tools/run-benchmarks.sh $(BUILD)

screenshot: build
	tools/screenshot.sh $(BUILD)

clean:
	rm -rf build build-asan
