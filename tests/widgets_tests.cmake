# Tests of the drawing layer (widgets/). The pure arithmetic is tested on
# every platform; whatever draws runs against a private Xvfb on Linux only,
# until the Windows build serves those Xlib calls.
hoardix_test(widgets_pure_test card_render_test.cpp rounded_geometry_test.cpp)

if(NOT WIN32)
  target_sources(test_support PRIVATE support/xvfb.cpp support/x_test_display.cpp)

  # Variables read once per process are checked in a fresh one.
  add_executable(draw_env_probe draw_env_probe.cpp)
  target_link_libraries(draw_env_probe PRIVATE hoardix_widgets)

  hoardix_test(widgets_style_test style_test.cpp draw_cache_test.cpp fit_text_test.cpp)
  hoardix_test(widgets_paint_test card_draw_test.cpp rounded_draw_test.cpp)
  hoardix_test(widgets_retained_test retained_scene_test.cpp)
  foreach(t widgets_style_test widgets_retained_test)
    target_compile_definitions(${t} PRIVATE DRAW_ENV_PROBE="$<TARGET_FILE:draw_env_probe>")
    add_dependencies(${t} draw_env_probe)
  endforeach()
endif()
