.db 1
.db-1
