// cairo linked through the stubs that open it on the first call: the library is not mapped before, and the
// first call of each function reaches it with all its arguments, integer and floating, from one thread or
// many at once.
#include <cairo.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

bool is_Mapped(const char* file) {
    void* handle = ::dlopen(file, RTLD_LAZY | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}

TEST(LazyLink, OpensTheLibraryOnTheFirstCallWithEveryArgument) {
    ASSERT_FALSE(is_Mapped("libcairo.so.2")) << "the test program maps cairo before any call";
    // Six floating arguments in vector registers and a pointer, through the resolver on the first call.
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, 1.5, -2.25, 3.125, 4e10, -5.5, 6.75);
    EXPECT_TRUE(is_Mapped("libcairo.so.2"));
    EXPECT_EQ(matrix.xx, 1.5);
    EXPECT_EQ(matrix.yx, -2.25);
    EXPECT_EQ(matrix.xy, 3.125);
    EXPECT_EQ(matrix.yy, 4e10);
    EXPECT_EQ(matrix.x0, -5.5);
    EXPECT_EQ(matrix.y0, 6.75);
    // Integer arguments and a result, each function's first call; then the same calls again, straight
    // through.
    for (int round = 0; round < 2; ++round) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 7, 5);
        EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(cairo_image_surface_get_width(surface), 7);
        EXPECT_EQ(cairo_image_surface_get_height(surface), 5);
        EXPECT_EQ(cairo_image_surface_get_format(surface), CAIRO_FORMAT_ARGB32);
        cairo_surface_destroy(surface);
    }
}

TEST(LazyLink, ManyThreadsMakingTheirFirstCallTogetherAllGetTheFunction) {
    std::vector<double> results(16);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] {
            cairo_matrix_t matrix;
            cairo_matrix_init_scale(&matrix, double(i) + 0.5, 2.0);
            double x = 2.0, y = 3.0;
            cairo_matrix_transform_distance(&matrix, &x, &y);
            results[i] = x + y;
        });
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(results[i], 2.0 * (double(i) + 0.5) + 6.0) << i;
}

}  // namespace
