/* Found only through __has_include_next. */
