#ifndef VARNEL_UNPRIVILEGEDSCOPE_H
#define VARNEL_UNPRIVILEGEDSCOPE_H

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>

// Holds the effective user and group of "nobody" while it lives, so a root
// test run sees file permissions as an ordinary user does.
class UnprivilegedScope
{
public:
    UnprivilegedScope()
    {
        if (geteuid() != 0) {
            active = true; // already an ordinary user
            return;
        }
        const passwd *nobody = getpwnam("nobody");
        if (!nobody)
            return;
        if (setresgid(gid_t(-1), nobody->pw_gid, gid_t(-1)) != 0)
            return;
        if (setresuid(uid_t(-1), nobody->pw_uid, uid_t(-1)) != 0) {
            if (setresgid(gid_t(-1), 0, gid_t(-1)) != 0)
                qFatal("cannot take back the group of root");
            return;
        }
        dropped = true;
        active = true;
    }
    ~UnprivilegedScope()
    {
        // Carrying on as "nobody" would fail later tests in confusing ways.
        if (dropped && (setresuid(uid_t(-1), 0, uid_t(-1)) != 0 || setresgid(gid_t(-1), 0, gid_t(-1)) != 0))
            qFatal("cannot take back the identity of root");
    }
    bool active = false;

private:
    bool dropped = false;
};

#endif

#endif // VARNEL_UNPRIVILEGEDSCOPE_H
