// system.h - System views: a System diagram is a record without content.
#ifndef VLK_BROWSE_SYSTEM_H
#define VLK_BROWSE_SYSTEM_H

void systemInit(void);

#endif
