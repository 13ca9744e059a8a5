# Tests of the drawing layer (widgets/). The pure arithmetic is tested on
# every platform; whatever draws runs against a private Xvfb on Linux only,
# until the Windows build serves those Xlib calls.
hoardix_test(draw_card_pixels draw_card_pixels_test.cpp)
hoardix_test(widgets_rounded_geometry widgets_rounded_geometry_test.cpp)

if(NOT WIN32)
  target_sources(test_support PRIVATE support/xvfb.cpp support/x_test_display.cpp support/x_input.cpp
                 support/widget_window.cpp support/window_app.cpp)
  target_link_libraries(test_support PUBLIC X11::Xtst)

  # Variables read once per process are checked in a fresh one.
  add_executable(draw_env_probe draw_env_probe.cpp)
  target_link_libraries(draw_env_probe PRIVATE hoardix_widgets)

  hoardix_test(widgets_style_cache widgets_style_cache_test.cpp)
  hoardix_test(draw_x_paint draw_x_paint_test.cpp)
  hoardix_test(draw_retained draw_retained_test.cpp)
  hoardix_test(widgets_controls widgets_controls_test.cpp)
  hoardix_test(widgets_entry widgets_entry_test.cpp)
  hoardix_test(widgets_text_view widgets_text_view_test.cpp)
  # The program's window, started for real.
  hoardix_test(scan_window_e2e scan_window_e2e_test.cpp)
  target_compile_definitions(scan_window_e2e PRIVATE HOARDIX_BIN="$<TARGET_FILE:hoardix>")
  foreach(t widgets_style_cache draw_retained)
    target_compile_definitions(${t} PRIVATE DRAW_ENV_PROBE="$<TARGET_FILE:draw_env_probe>")
    add_dependencies(${t} draw_env_probe)
  endforeach()
endif()
