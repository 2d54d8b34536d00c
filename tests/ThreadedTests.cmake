# The tests that run threads, built as tsan_AREA programs for the ThreadSanitizer build
# (scripts/build.sh tsan): the loading thread and its hand-over, the picture decoders and the
# image cache, the INI cache, audio (the mixer pulled while music fades), presents and the
# cursor thread, locks and the thread wrapper. A new test file that starts a thread, or
# drives the game's loading thread, is added to its area's list here.
function(vorn_threaded_tests name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FILES;LIBS")
  set(sources)
  foreach(file ${arg_FILES})
    list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  vorn_tests_from_sources(${name} "${sources}" ${arg_LIBS})
  add_dependencies(vorn_threaded_tests ${name})
endfunction()

add_custom_target(vorn_threaded_tests)

vorn_threaded_tests(tsan_platform LIBS platform devices
  FILES platform/ThreadTest.cpp platform/LargeBufferPoolTest.cpp platform/AudioDeviceTest.cpp
        platform/TcpStreamTest.cpp)
target_link_libraries(tsan_platform PRIVATE PkgConfig::SDL2)
vorn_threaded_tests(tsan_base LIBS base FILES base/CriticalSectionTest.cpp)
vorn_threaded_tests(tsan_devices LIBS devices
  FILES devices/DisplaySurfaceTest.cpp devices/FrontBufferMirrorTest.cpp)
vorn_threaded_tests(tsan_raster LIBS raster FILES raster/TriangleStripTest.cpp)
vorn_threaded_tests(tsan_graphics LIBS graphics framework
  FILES graphics/SharedImageTest.cpp graphics/ImageFontTest.cpp graphics/CursorTest.cpp)
vorn_threaded_tests(tsan_framework LIBS framework
  FILES framework/MainLoopTest.cpp framework/VornAppImagesTest.cpp framework/DemoReplayTest.cpp)
vorn_threaded_tests(tsan_framework_audio LIBS framework_audio
  FILES framework/audio/BassMusicInterfaceTest.cpp framework/audio/FModMusicInterfaceTest.cpp)
vorn_threaded_tests(tsan_gui LIBS gui framework
  FILES gui/data/IniFileTest.cpp gui/math/GameRandomTest.cpp gui/tables/ImageTableTest.cpp)
vorn_threaded_tests(tsan_game LIBS game framework
  FILES game/util/cImageCacheTest.cpp game/proto/StartupPicturesTest.cpp)
vorn_threaded_tests(tsan_shell LIBS shell framework
  FILES shell/app/LoadingTest.cpp shell/app/GameAppStartupTest.cpp shell/app/ScreenFadeTest.cpp
        shell/screens/CMapMenuTest.cpp shell/screens/CShopTest.cpp shell/dialogs/StartLevelDialogTest.cpp)
