# make run   installs what is missing, builds, starts Fehdomat
# make test  installs what is missing, builds, runs every test
# make test SANITIZE=1   the same with AddressSanitizer and UBSan, in build-asan/
# make bench             builds and runs the benchmarks (release build)
# make screenshot        writes docs/screenshot.png
# make package           builds build/fehdomat_<version>_amd64.deb
# make validate          checks the desktop entry, the AppStream metainfo and the hero file type
# make fuzz              runs each fuzzer for FUZZ_SECONDS (clang, in build-fuzz/)
# make icons             draws data/icons anew
# make web-core          builds the core as WebAssembly (build/web-core/web/core/)
# make web-build         builds the web app into build/web/
# make web               builds it and serves it on http://127.0.0.1:8080/

SANITIZE ?= 0
ifeq ($(SANITIZE),1)
BUILD ?= build-asan
# The web app's tests do not change with the native build: the plain run has them.
CMAKE_FLAGS = -DFEHDOMAT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DFEHDOMAT_WEB_TESTS=OFF
else
BUILD ?= build
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo
endif
JOBS ?= 2
FUZZ_SECONDS ?= 60

# emscripten's optimizer finds its JavaScript modules (acorn) in Debian's folder.
export NODE_PATH := /usr/share/nodejs
WEB_CORE = build/web-core

.PHONY: deps build run test bench screenshot package validate fuzz icons clean web-core web-build web

deps:
	@tools/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/window/fehdomat

$(WEB_CORE)/build.ninja:
	emcmake cmake -S . -B $(WEB_CORE) -G Ninja -DCMAKE_BUILD_TYPE=Release

web-core: deps $(WEB_CORE)/build.ninja
	cmake --build $(WEB_CORE) -j $(JOBS)

# The web app's npm packages, exactly as the lock file pins them.
web/node_modules/.package-lock.json: web/package-lock.json web/package.json
	cd web && npm ci --no-audit --no-fund
	touch $@

web-build: web-core web/node_modules/.package-lock.json
	cd web && npm run build

web: web-build
	cd web && npm run preview

ifeq ($(SANITIZE),1)
test: build web-core
else
test: build web-build
endif
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build web-build
	QT_QPA_PLATFORM=offscreen tools/run-benchmarks.sh $(BUILD)

screenshot: build
	tools/screenshot.sh $(BUILD)

package: build
	cd $(BUILD) && cpack -G DEB

validate: build
	desktop-file-validate data/de.morvaheim.Fehdomat.desktop
	tools/validate-mime.sh data/de.morvaheim.Fehdomat.mime.xml
	appstreamcli validate --no-net $(BUILD)/data/de.morvaheim.Fehdomat.metainfo.xml

fuzz: deps
	cmake -S . -B build-fuzz -G Ninja -DFEHDOMAT_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS)
	tools/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

icons: build
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/tools/fehdomat_icons data/icons

clean:
	rm -rf build build-asan build-fuzz
