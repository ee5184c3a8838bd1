/* C++ answers: GCC's values in gnu++17. */
#if __has_cpp_attribute(nodiscard) == 201907 && __has_attribute(fallthrough) == 201603 && \
    __has_builtin(__is_same) && __has_builtin(__builtin_launder)
void cpp_values() {}
#endif
#if __has_builtin(__builtin_types_compatible_p)
void c_builtin_in_cpp() {}
#endif
