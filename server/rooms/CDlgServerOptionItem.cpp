/*
 * Routes commands from the option pages to the wizard, since a page's parent window is the tab
 * control.
 */
#include "CDlgServerOptionItem.h"

#include "CDlgServerWizard.h"

CWnd* CDlgServerOptionItem::CommandTarget() const { return m_pDlgServerWizard; }
